#pragma once

#include "server/api/services.h"

namespace tavrel::cloud::api {

// The one handler the listener calls: every route of the server.
net::Handler make_routes(Services& services);

// The Preparer for the server: reads the body the way its route declares,
// on the connection's thread. Never throws; what it cannot do is left to
// the handler.
void prepare_body(net::Request& request);

}  // namespace tavrel::cloud::api
