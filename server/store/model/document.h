#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/time/rfc3339.h"
#include "server/store/model/document_path.h"
#include "server/store/model/field_path.h"
#include "server/store/model/fields.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::store {

struct Document {
  DocumentPath path;
  Fields fields;  // canonical typed values
  time::Instant create_time;
  time::Instant update_time;
};

// Stored versions never change, so readers share them instead of copying.
using DocumentRef = std::shared_ptr<const Document>;

// Names and versions: equal exactly when two lists hold the same versions
// of the same documents, in the same order.
std::string versions_signature(const std::vector<DocumentRef>& documents);

// The Document JSON of the public API: name, fields, createTime, updateTime.
Json to_json(const Document& document, const Database& database);
// The same, as text: what to_json(…).dump() gives.
std::string to_json_text(const Document& document, const Database& database);
// The same, appended to `out`; and about how much room that takes, to reserve ahead.
void append_json_text(std::string& out, const Document& document, const Database& database);
size_t json_text_size(const Document& document);

// A condition on the stored document that a write needs to hold.
struct Precondition {
  std::optional<bool> exists;
  std::optional<time::Instant> update_time;
};

struct FieldTransform {
  enum class Kind { RequestTime, AppendMissingElements };
  FieldPath path;
  Kind kind;
  Json elements = Json::array();  // values to append, canonical
};

// One write of a commit (or of a single-document request).
struct Write {
  enum class Kind { Update, Delete };
  Kind kind = Kind::Update;
  DocumentPath path;
  Fields fields;                               // Update: the given fields
  std::optional<std::vector<FieldPath>> mask;  // Update: only these paths change
  std::vector<FieldTransform> transforms;      // applied after the fields
  Precondition precondition;
};

}  // namespace tavrel::cloud::store
