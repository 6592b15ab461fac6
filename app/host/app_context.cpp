#include "app/host/app_context.h"

#include <pthread.h>

namespace tavrel::host {

Result<AppContext> build_app_context() {
  AppContext context{AppConfig{}, AssetCatalog::embedded()};
#ifdef TAVREL_DEV_INTERFACE
  context.config.dev_interface_url = "http://localhost:5173/";
#endif
  if (context.config.dev_interface_url.empty() && !context.assets.read(context.config.main_window.page))
    return Error{"the built-in interface has no " + context.config.main_window.page};
  return context;
}

Status run_with_large_stack(const std::function<void()>& work) {
  constexpr size_t kStackSize = 8 * 1024 * 1024;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return Error{"unable to create thread with 8MiB stack"};
  pthread_attr_setstacksize(&attributes, kStackSize);
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  const int created = pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attributes);
  if (created != 0) return Error{"unable to create thread with 8MiB stack"};
  pthread_join(thread, nullptr);
  return Done{};
}

}  // namespace tavrel::host
