#include "server/store/document.h"

namespace tavrel::cloud::store {

Json to_json(const Document& document, const Database& database) {
  Json out = {{"name", database.name(document.path)}};
  if (!document.fields.empty()) out["fields"] = document.fields;
  out["createTime"] = time::format_rfc3339(document.create_time);
  out["updateTime"] = time::format_rfc3339(document.update_time);
  return out;
}

}  // namespace tavrel::cloud::store
