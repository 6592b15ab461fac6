#include "server/store/engine/document_cache.h"

namespace tavrel::cloud::store {

DocumentRef DocumentCache::use(const std::string& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  by_age_.splice(by_age_.begin(), by_age_, it->second.age);
  return it->second.document;
}

DocumentRef DocumentCache::peek(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.document;
}

void DocumentCache::put(const std::string& key, DocumentRef document) {
  const size_t bytes = key.size() + document->fields.canonical_text_size();
  auto it = entries_.find(key);
  if (bytes > max_bytes_) {
    if (it != entries_.end()) remove(it);
    return;
  }
  if (it == entries_.end()) {
    by_age_.push_front(key);
    it = entries_.emplace(key, Entry{nullptr, 0, by_age_.begin()}).first;
  } else {
    by_age_.splice(by_age_.begin(), by_age_, it->second.age);
  }
  bytes_ = bytes_ - it->second.bytes + bytes;
  it->second.document = std::move(document);
  it->second.bytes = bytes;
  // The newest entry is within the bound alone, so it is never the one to go.
  while (bytes_ > max_bytes_) remove(entries_.find(by_age_.back()));
}

void DocumentCache::erase(const std::string& key) {
  if (const auto it = entries_.find(key); it != entries_.end()) remove(it);
}

void DocumentCache::remove(std::unordered_map<std::string, Entry>::iterator it) {
  bytes_ -= it->second.bytes;
  by_age_.erase(it->second.age);
  entries_.erase(it);
}

}  // namespace tavrel::cloud::store
