// The outbox page's reader over any stored mail (a mail holds text people
// chose: display names, links): entries read, never a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch_folder.h"
#include "server/mail/outbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = [] {
    auto made = tavrel::fuzzing::scratch_folder() / "outbox";
    std::filesystem::create_directories(made);
    return made;
  }();
  {
    std::ofstream mail(folder / "1-fuzz.eml", std::ios::binary | std::ios::trunc);
    mail.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const tavrel::cloud::mail::Outbox outbox(folder, "Tavrel <noreply@tavrel.test>");
  (void)outbox.list();
  return 0;
}
