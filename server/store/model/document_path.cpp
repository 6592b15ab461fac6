#include "server/store/model/document_path.h"

#include <sodium.h>

#include "common/text/utf8.h"

namespace tavrel::cloud::store {

std::string automatic_id() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id(20, ' ');
  for (char& c : id) c = kAlphabet[randombytes_uniform(62)];
  return id;
}

ApiStatus validate_segment(std::string_view s) {
  if (s.empty()) return ApiError::invalid_argument("Document and collection ids must not be empty.");
  if (s == "." || s == "..") return ApiError::invalid_argument("An id may not be \".\" or \"..\".");
  if (s.size() > 1500) return ApiError::invalid_argument("An id may be at most 1500 bytes long.");
  if (s.size() >= 4 && s.starts_with("__") && s.ends_with("__"))
    return ApiError::invalid_argument("Ids of the form __.*__ are reserved.");
  if (text::decode_utf8_lossy(s) != s) return ApiError::invalid_argument("An id must be valid UTF-8.");
  return Done{};
}

ApiResult<DocumentPath> DocumentPath::from_segments(std::vector<std::string> segments) {
  if (segments.empty() || segments.size() % 2 != 0)
    return ApiError::invalid_argument("A document path has an even number of segments.");
  for (const auto& s : segments)
    if (auto v = validate_segment(s); !v) return v.failure();
  return DocumentPath(std::move(segments));
}

std::string DocumentPath::join(const std::vector<std::string>& segments) {
  std::string key;
  for (const auto& s : segments) {
    if (!key.empty()) key += '/';
    for (char c : s) {
      if (c == '%')
        key += "%25";
      else if (c == '/')
        key += "%2F";
      else
        key += c;
    }
  }
  return key;
}

std::vector<std::string> DocumentPath::split(std::string_view key) {
  std::vector<std::string> segments(1);
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '/') {
      segments.emplace_back();
    } else if (key.substr(i, 3) == "%25") {
      segments.back() += '%';
      i += 2;
    } else if (key.substr(i, 3) == "%2F" || key.substr(i, 3) == "%2f") {
      segments.back() += '/';
      i += 2;
    } else {
      segments.back() += key[i];
    }
  }
  return segments;
}

ApiResult<std::vector<std::string>> Database::parse_parent(std::string_view name) const {
  if (name == root_) return std::vector<std::string>{};
  if (!name.starts_with(root_) || name.size() <= root_.size() || name[root_.size()] != '/')
    return ApiError::invalid_argument("Invalid resource name \"" + std::string(name) + "\" for project " + project_id_ +
                                      ".");
  auto segments = DocumentPath::split(name.substr(root_.size() + 1));
  auto path = DocumentPath::from_segments(segments);
  if (!path) return path.failure();
  return segments;
}

ApiResult<DocumentPath> Database::parse_name(std::string_view name) const {
  auto segments = parse_parent(name);
  if (!segments) return segments.failure();
  if (segments.value().empty()) return ApiError::invalid_argument("A document name is required.");
  return DocumentPath::from_segments(std::move(segments).value());
}

}  // namespace tavrel::cloud::store
