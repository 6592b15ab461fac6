#include "server/store/document.h"

namespace tavrel::cloud::store {

std::string versions_signature(const std::vector<DocumentRef>& documents) {
  std::string signature;
  for (const auto& d : documents) signature += d->path.key() + "@" + std::to_string(d->update_time.micros()) + "\n";
  return signature;
}

Json to_json(const Document& document, const Database& database) {
  Json out = {{"name", database.name(document.path)}};
  if (!document.fields.empty()) out["fields"] = document.fields.to_json();
  out["createTime"] = time::format_rfc3339(document.create_time);
  out["updateTime"] = time::format_rfc3339(document.update_time);
  return out;
}

std::string to_json_text(const Document& document, const Database& database) {
  // Members in the order the JSON library writes them: by name.
  std::string out;
  out.reserve(256);
  out += "{\"createTime\":\"" + time::format_rfc3339(document.create_time) + "\"";
  if (!document.fields.empty()) {
    out += ",\"fields\":";
    document.fields.append_text(out);
  }
  out += ",\"name\":" + Json(database.name(document.path)).dump();
  out += ",\"updateTime\":\"" + time::format_rfc3339(document.update_time) + "\"}";
  return out;
}

}  // namespace tavrel::cloud::store
