#include "server/rooms/room_table.h"

#include "server/base/schema_steps.h"
#include "server/base/sqlite_statement.h"

namespace tavrel::cloud::rooms {
namespace {

// The layout as numbered steps (see schema_steps.h). The first step is
// written so that files made before the numbering, at version 0 with the
// table already there, go through it unharmed.
const SchemaStep kLayoutSteps[] = {
    {{"CREATE TABLE IF NOT EXISTS rooms (name TEXT PRIMARY KEY, janus_id INTEGER NOT NULL UNIQUE, "
      "secret TEXT NOT NULL, pin TEXT NOT NULL, creator TEXT NOT NULL, "
      "session_id TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL)"}},
};

constexpr const char* kSelect = "SELECT name, janus_id, secret, pin, creator, session_id, created_at FROM rooms";

Room read_room(const Statement& row) {
  return {row.text(0), {row.integer(1), row.text(2), row.text(3)}, row.text(4), row.text(5), row.integer(6)};
}

}  // namespace

ApiResult<std::unique_ptr<RoomTable>> RoomTable::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return ApiError::internal("cannot open " + file.string());
  }
  std::unique_ptr<RoomTable> table(new RoomTable(db));
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      return ApiError::internal(std::string("cannot prepare the rooms database: ") + sqlite3_errmsg(db));
  }
  if (auto upgraded = upgrade_schema(db, file.string(), kLayoutSteps); !upgraded) return upgraded.failure();
  return table;
}

RoomTable::~RoomTable() { sqlite3_close(db_); }

ApiStatus RoomTable::add(const Room& room) {
  Statement insert(db_,
                   "INSERT INTO rooms (name, janus_id, secret, pin, creator, session_id, created_at) "
                   "VALUES (?,?,?,?,?,?,?)");
  insert.bind(1, room.name).bind(2, room.keys.janus_id).bind(3, room.keys.secret).bind(4, room.keys.pin);
  insert.bind(5, room.creator).bind(6, room.session_id).bind(7, room.created_at);
  if (insert.step() != SQLITE_DONE)
    return ApiError::internal(std::string("cannot keep the room: ") + sqlite3_errmsg(db_));
  return Done{};
}

std::optional<Room> RoomTable::find(const std::string& name) {
  Statement row(db_, (std::string(kSelect) + " WHERE name = ?").c_str());
  row.bind(1, name);
  if (row.step() != SQLITE_ROW) return std::nullopt;
  return read_room(row);
}

std::vector<Room> RoomTable::all() {
  std::vector<Room> rooms;
  Statement row(db_, kSelect);
  while (row.step() == SQLITE_ROW) rooms.push_back(read_room(row));
  return rooms;
}

std::vector<Room> RoomTable::unclaimed_before(int64_t time) {
  std::vector<Room> rooms;
  Statement row(db_, (std::string(kSelect) + " WHERE session_id = '' AND created_at < ?").c_str());
  row.bind(1, time);
  while (row.step() == SQLITE_ROW) rooms.push_back(read_room(row));
  return rooms;
}

// A scan, with no index to keep: it runs once per room made, and rooms are
// few (each account holds a handful at once).
size_t RoomTable::count_made_by(const std::string& creator) {
  Statement row(db_, "SELECT COUNT(*) FROM rooms WHERE creator = ?");
  row.bind(1, creator);
  return row.step() == SQLITE_ROW ? static_cast<size_t>(row.integer(0)) : 0;
}

void RoomTable::bind_session(const std::string& name, const std::string& session_id) {
  Statement update(db_, "UPDATE rooms SET session_id = ? WHERE name = ?");
  update.bind(1, session_id).bind(2, name);
  update.step();
}

void RoomTable::remove(const std::string& name) {
  Statement remove(db_, "DELETE FROM rooms WHERE name = ?");
  remove.bind(1, name);
  remove.step();
}

}  // namespace tavrel::cloud::rooms
