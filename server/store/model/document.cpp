#include "server/store/model/document.h"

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

size_t json_text_size(const Document& document) { return document.fields.canonical_text_size() + 1024; }

void append_json_text(std::string& out, const Document& document, const Database& database) {
  // Reserved whole at once: a record's text is large, and growing it step
  // by step copied it several times.
  const std::string name = Json(database.name(document.path)).dump();
  out.reserve(out.size() + document.fields.canonical_text_size() + name.size() + 128);
  // Members in the order the JSON library writes them: by name.
  out += "{\"createTime\":\"";
  out += time::format_rfc3339(document.create_time);
  out += '"';
  if (!document.fields.empty()) {
    out += ",\"fields\":";
    document.fields.append_canonical_text(out);
  }
  out += ",\"name\":";
  out += name;
  out += ",\"updateTime\":\"";
  out += time::format_rfc3339(document.update_time);
  out += "\"}";
}

std::string to_json_text(const Document& document, const Database& database) {
  std::string out;
  append_json_text(out, document, database);
  return out;
}

}  // namespace tavrel::cloud::store
