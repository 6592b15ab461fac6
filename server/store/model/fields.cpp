#include "server/store/model/fields.h"

#include "server/base/background_release.h"
#include "server/base/json_text.h"

namespace tavrel::cloud::store {
namespace {

// Below this, freeing costs less than handing the value over.
constexpr size_t kReleasedInBackgroundFrom = 4096;

template <class Canonical>
FieldRef stored(Canonical value) {
  auto field = std::make_unique<StoredField>(std::move(value));
  if (field->canonical_text.size() < kReleasedInBackgroundFrom) return FieldRef(std::move(field));
  // Freed on the background thread: replacing it costs the thread that runs
  // handlers nothing.
  return FieldRef(field.release(), [](const StoredField* f) { release_in_background([f] { delete f; }); });
}

}  // namespace

// The tree is let go once written out: a cached record holds its texts
// only, and the few readers that look inside a field build its tree again.
StoredField::StoredField(Json canonical) : canonical_text(dump_json(canonical)) {}

StoredField::StoredField(std::string text) : canonical_text(std::move(text)) {}

const Json& StoredField::value() const {
  std::call_once(value_once_, [this] { value_ = canonical_tree(canonical_text); });
  return value_;
}

const std::vector<ElementOutline>& StoredField::outline() const {
  std::call_once(outline_once_, [this] { outline_ = outline_of(canonical_text); });
  return outline_;
}

bool same_value(const FieldRef& a, const FieldRef& b) {
  if (a == b) return true;
  return a && b && same_canonical_text(a->canonical_text, b->canonical_text);
}

Fields Fields::from_json(Json fields) {
  Fields out;
  for (auto it = fields.begin(); it != fields.end(); ++it)
    out.map_.emplace_hint(out.map_.end(), it.key(), stored(std::move(*it)));
  return out;
}

Fields Fields::from_canonical_texts(CanonicalTexts texts) {
  Fields out;
  for (auto& [name, text] : texts) out.map_.emplace_hint(out.map_.end(), name, stored(std::move(text)));
  return out;
}

const FieldRef* Fields::find_ref(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : &it->second;
}

const Json* Fields::find(std::string_view name) const {
  const FieldRef* ref = find_ref(name);
  return ref ? &(*ref)->value() : nullptr;
}

// Straight from the texts: a copy is made anyway, and the stored fields
// then keep no tree of what a reader of the whole record looked at.
Json Fields::to_json() const {
  Json out = Json::object();
  for (const auto& [name, field] : map_) out.emplace(name, canonical_tree(field->canonical_text));
  return out;
}

size_t Fields::canonical_text_size() const {
  size_t size = 2;
  for (const auto& [name, field] : map_)
    size += name.size() + field->canonical_text.size() + 4;  // at most: quotes, colon, comma
  return size;
}

void Fields::append_canonical_text(std::string& out) const {
  out.reserve(out.size() + canonical_text_size());
  out += '{';
  bool first = true;
  for (const auto& [name, field] : map_) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, name);
    out += ':';
    out += field->canonical_text;
  }
  out += '}';
}

const Json* find_field(const Fields& fields, const FieldPath& path) {
  if (path.empty()) return nullptr;
  const Json* top = fields.find(path.front());
  if (!top || path.size() == 1) return top;
  // The rest of the path walks the field's maps as in a fields object.
  const Json* inner = nullptr;
  if (auto map = top->find("mapValue"); map != top->end())
    if (auto f = map->find("fields"); f != map->end()) inner = &*f;
  return inner ? find_field(*inner, FieldPath(path.begin() + 1, path.end())) : nullptr;
}

void FieldsEditor::put(const std::string& name, FieldRef field) {
  touched_.erase(name);
  edits_.erase(name);
  if (field)
    fields_.map_.insert_or_assign(name, std::move(field));
  else
    fields_.map_.erase(name);
}

Json& FieldsEditor::edit(const std::string& name) {
  if (touched_.insert(name).second)
    if (const Json* kept = fields_.find(name)) edits_[name] = *kept;
  return edits_;
}

Fields FieldsEditor::finish() && {
  for (const auto& name : touched_) {
    auto edited = edits_.find(name);
    if (edited == edits_.end())
      fields_.map_.erase(name);
    else
      fields_.map_.insert_or_assign(name, stored(std::move(*edited)));
  }
  return std::move(fields_);
}

}  // namespace tavrel::cloud::store
