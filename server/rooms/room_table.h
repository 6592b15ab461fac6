// The rooms tavrel-cloud made on Janus, with the keys Janus knows them by,
// in the data folder's rooms.sqlite3. Used on the thread that runs handlers
// only.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/base/api_error.h"
#include "server/rooms/janus_api.h"

namespace tavrel::cloud::rooms {

struct Room {
  std::string name;  // the last segment of the room URL
  RoomKeys keys;
  std::string creator;     // the uid that asked for it; only their session may hold it
  std::string session_id;  // that session, once seen; empty before
  int64_t created_at = 0;  // seconds
};

class RoomTable {
 public:
  static ApiResult<std::unique_ptr<RoomTable>> open(const std::filesystem::path& file);
  ~RoomTable();

  ApiStatus add(const Room& room);
  std::optional<Room> find(const std::string& name);
  std::vector<Room> all();
  // Rooms no session has claimed (session_id empty), made before `time`.
  std::vector<Room> unclaimed_before(int64_t time);
  size_t count_made_by(const std::string& creator);
  void bind_session(const std::string& name, const std::string& session_id);
  void remove(const std::string& name);

 private:
  explicit RoomTable(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

}  // namespace tavrel::cloud::rooms
