// A document's fields as the store keeps them: each top-level field an
// immutable value with its canonical text. A write builds a new version from the
// fields it keeps, shared with the version before, and the fields it
// changes; only those are parsed, serialized and freed again.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/canonical/canonical_text.h"
#include "server/store/canonical/element_outline.h"
#include "server/store/model/field_path.h"
#include "server/store/model/values.h"

namespace tavrel::cloud::store {

// A field's value, kept as its canonical text (the format: canonical_text.h).
// A value arrives as text, or as a tree that is written out and let go; its
// tree, or the outline of its elements that the rules read, is built when
// first asked for. Most large values are only stored and sent on, and
// building and freeing their trees was the largest cost of a write.
class StoredField {
 public:
  explicit StoredField(Json canonical);
  // `canonical_text` must be what the canonical value's dump gives.
  explicit StoredField(std::string canonical_text);

  const std::string canonical_text;
  const Json& value() const;
  // An array value's elements, in outline, with texts inside `canonical_text`; none
  // for any other value.
  const std::vector<ElementOutline>& outline() const;

 private:
  mutable std::once_flag value_once_, outline_once_;
  mutable Json value_;
  mutable std::vector<ElementOutline> outline_;
};
using FieldRef = std::shared_ptr<const StoredField>;

// Equal values: the same field, or equal canonical texts.
bool same_value(const FieldRef& a, const FieldRef& b);

class Fields {
 public:
  using Map = std::map<std::string, FieldRef, std::less<>>;

  Fields() = default;
  // From a canonical fields object, whose values move in.
  static Fields from_json(Json fields);
  // From each field's canonical text.
  static Fields from_canonical_texts(CanonicalTexts texts);

  const Json* find(std::string_view name) const;
  const FieldRef* find_ref(std::string_view name) const;
  bool empty() const { return map_.empty(); }
  const Map& map() const { return map_; }

  // The fields object, copied: for readers that need the whole tree.
  Json to_json() const;
  // Appends the canonical text of the fields object, which is what
  // to_json().dump() gives, put together from the fields' canonical texts:
  // the whole text is not kept, as it would double a record's memory.
  void append_canonical_text(std::string& out) const;
  // At least what append_canonical_text appends, to reserve ahead.
  size_t canonical_text_size() const;

 private:
  friend class FieldsEditor;
  Map map_;
};

const Json* find_field(const Fields& fields, const FieldPath& path);

// The next version's fields: starts as the stored ones (shared) and takes
// changes by path. A top-level field that a change reaches into is copied
// once and serialized again at `finish`; the others stay shared.
class FieldsEditor {
 public:
  explicit FieldsEditor(Fields base) : fields_(std::move(base)) {}

  // Sets field `name` whole to `field`, shared, or removes it when `field`
  // is empty: nothing is copied or serialized.
  void put(const std::string& name, FieldRef field);
  // The fields object holding the field `name` as it is now, to change with
  // set_field/delete_field and paths that start with `name`.
  Json& edit(const std::string& name);
  Fields finish() &&;

 private:
  Fields fields_;
  std::set<std::string> touched_;
  Json edits_ = Json::object();  // the touched fields that are still there, by name
};

}  // namespace tavrel::cloud::store
