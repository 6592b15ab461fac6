#pragma once

#include "server/api/services.h"

namespace tavrel::cloud::api {

// The one handler the listener calls: every route of the server.
net::Handler make_routes(Services& services);

}  // namespace tavrel::cloud::api
