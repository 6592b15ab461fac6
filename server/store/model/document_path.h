// Where a document lives: alternating collection ids and document ids.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/base/api_error.h"

namespace tavrel::cloud::store {

class DocumentPath {
 public:
  DocumentPath() = default;  // no document yet; filled by from_segments
  // `segments` alternate collection id and document id, an even count ≥ 2.
  static ApiResult<DocumentPath> from_segments(std::vector<std::string> segments);

  const std::vector<std::string>& segments() const { return segments_; }
  const std::string& id() const { return segments_.back(); }
  const std::string& collection_id() const { return segments_[segments_.size() - 2]; }
  // The path of the document that holds this one's collection, or empty.
  std::vector<std::string> parent_segments() const { return {segments_.begin(), segments_.end() - 2}; }

  // One text per document: segments joined by "/", with "%" and "/"
  // inside a segment escaped, so an id holding "/" stays one id.
  std::string key() const { return join(segments_); }
  static std::string join(const std::vector<std::string>& segments);
  // The inverse of join for texts it made.
  static std::vector<std::string> split(std::string_view key);

  bool operator==(const DocumentPath&) const = default;

 private:
  explicit DocumentPath(std::vector<std::string> segments) : segments_(std::move(segments)) {}
  std::vector<std::string> segments_;
};

// Checks one collection or document id.
ApiStatus validate_segment(std::string_view segment);

// A new document's id when the client names none: 20 characters over
// A–Z, a–z, 0–9, like the ids the public service makes.
std::string automatic_id();

// The resource names of one project's database.
class Database {
 public:
  explicit Database(std::string project_id)
      : project_id_(std::move(project_id)), root_("projects/" + project_id_ + "/databases/(default)/documents") {}

  const std::string& project_id() const { return project_id_; }
  // "projects/{p}/databases/(default)/documents"
  const std::string& root() const { return root_; }
  std::string name(const DocumentPath& path) const { return root_ + "/" + path.key(); }
  std::string name_of_parent(const std::vector<std::string>& segments) const {
    return segments.empty() ? root_ : root_ + "/" + DocumentPath::join(segments);
  }
  // A full document name as clients send it in bodies.
  ApiResult<DocumentPath> parse_name(std::string_view name) const;
  // A parent name: the root or a document name; gives the parent's segments.
  ApiResult<std::vector<std::string>> parse_parent(std::string_view name) const;

 private:
  std::string project_id_;
  std::string root_;
};

}  // namespace tavrel::cloud::store
