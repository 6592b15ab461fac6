// GET /v1/catalog/knownTools: the catalog of known tools, for signed-in
// users only (it is public facts, but the deployment serves its people).
#include "server/api/accounts_endpoints.h"
#include "server/api/endpoints.h"
#include "server/catalog/known_tools.h"

namespace tavrel::cloud::api {

net::Reply known_tools(Services& s, const net::Request& r) {
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  if (!caller.value().signed_in())
    return net::Response::error(ApiError::permission_denied("Only signed-in users may read the catalog."));
  if (!s.known_tools) return net::Response::error(ApiError::not_found("This deployment serves no catalog."));
  return json_text(*s.known_tools->current());
}

}  // namespace tavrel::cloud::api
