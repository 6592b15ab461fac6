#include "server/api/document_body.h"
#include "server/api/endpoints.h"
#include "server/api/write_json.h"

namespace tavrel::cloud::api {
namespace {

// The document with only the top-level fields that the mask names.
store::Document masked_part(const store::Document& document, const std::vector<store::FieldPath>& mask) {
  store::FieldsEditor kept{store::Fields{}};
  for (const auto& path : mask)
    if (const store::FieldRef* field = document.fields.find_ref(path.front())) kept.put(path.front(), *field);
  return {document.path, std::move(kept).finish(), document.create_time, document.update_time};
}

}  // namespace

// Updates or creates one document; with updateMask.fieldPaths only the named
// fields change, and a named field missing from the body is removed.
net::Reply patch_document(Services& s, const net::Request& r, const Segments& segments) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto path = store::DocumentPath::from_segments(segments);
  if (!path) return net::Response::error(path.failure());
  auto fields = document_fields(r);
  if (!fields) return net::Response::error(fields.failure());
  auto precondition = precondition_from_params(r);
  if (!precondition) return net::Response::error(precondition.failure());

  store::Write write;
  write.path = path.value();
  write.fields = std::move(fields).value();
  write.precondition = precondition.value();
  if (const auto texts = r.params("updateMask.fieldPaths"); !texts.empty()) {
    auto mask = parse_field_paths(texts);
    if (!mask) return net::Response::error(mask.failure());
    write.mask = std::move(mask).value();
  }
  const auto mask = write.mask;
  auto result = commit_as(s, caller.value(), writes_of(std::move(write)));
  if (!result) return net::Response::error(result.failure());
  const store::Document& after = *result.value().changes.front().after;
  // A caller who may write but not read (the native side, without a token)
  // hears back only what it wrote: the rest of the record is not theirs to see.
  if (!s.policy.can_read(caller.value(), after.path, &after))
    return json_text(
        store::to_json_text(masked_part(after, mask.value_or(std::vector<store::FieldPath>{})), s.database()));
  return json_text(store::to_json_text(after, s.database()));
}

}  // namespace tavrel::cloud::api
