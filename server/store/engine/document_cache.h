// The documents the store keeps in memory, bounded in bytes: the least
// recently used leave first. A write then mostly costs no read of the
// stored row, and listeners get the state for free, while memory stays
// bounded however large or many the records are.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include "server/store/model/document.h"

namespace tavrel::cloud::store {

class DocumentCache {
 public:
  // Documents are counted by their fields' texts and key, which is what a
  // cached record holds: writes and answers work on the texts alone, and
  // only the access rules build trees, of the small fields they look into
  // (and outlines of the arrays whose entries they compare), on top.
  explicit DocumentCache(size_t max_bytes) : max_bytes_(max_bytes) {}

  // The cached version, now the most recently used; null when not cached.
  DocumentRef use(const std::string& key);
  // The cached version, its place unchanged: for scans, which would
  // otherwise push out what writes use.
  DocumentRef peek(const std::string& key) const;
  // Keeps `document` as the most recently used, and lets the least recently
  // used go until the cache is within its bound. A document larger than the
  // whole bound is not kept.
  void put(const std::string& key, DocumentRef document);
  void erase(const std::string& key);

  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    DocumentRef document;
    size_t bytes;
    std::list<std::string>::iterator age;
  };
  void remove(std::unordered_map<std::string, Entry>::iterator it);

  size_t max_bytes_;
  size_t bytes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> by_age_;  // keys, the most recently used first
};

}  // namespace tavrel::cloud::store
