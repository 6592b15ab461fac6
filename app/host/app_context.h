// The fixed configuration of the application and everything built from it
// before the window opens.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/host/asset_catalog.h"
#include "common/result.h"

namespace tavrel::host {

struct WindowConfig {
  std::string label = "main";
  std::string title = "Tavrel";
  int width = 800;  // inner size, logical points
  int height = 600;
  std::string page = "index.html";
};

struct AppConfig {
  std::string product_name = "Tavrel";
  std::string version = "0.1.0";
  std::string identifier = "com.tavrel.tavrelapp";
  std::string icon = "icons/icon.icns";
  WindowConfig main_window;
  // Set in development builds: the Vite dev server instead of the built-in files.
  std::string dev_interface_url;
};

struct AppContext {
  AppConfig config;
  AssetCatalog assets;
};

// Fails when the built-in interface has no index page to open.
Result<AppContext> build_app_context();

// Runs `work` on a new thread with an 8 MiB stack and waits for it. Fails
// only when that thread cannot be created.
Status run_with_large_stack(const std::function<void()>& work);

}  // namespace tavrel::host
