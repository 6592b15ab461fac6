// The accounts API (the public Identity Toolkit v1 subset) and the pages its
// e-mails link to.
#pragma once

#include "server/api/services.h"

namespace tavrel::cloud::api {

net::Reply sign_up(Services& s, const net::Request& r);
net::Reply sign_in_with_password(Services& s, const net::Request& r);
net::Reply send_oob_code(Services& s, const net::Request& r);
net::Reply update_account(Services& s, const net::Request& r);
net::Reply reset_password(Services& s, const net::Request& r);
net::Reply lookup_account(Services& s, const net::Request& r);
net::Reply refresh_token(Services& s, const net::Request& r);

// GET/POST /__/auth/action?mode=verifyEmail|resetPassword&oobCode=…
net::Reply action_page(Services& s, const net::Request& r);
// GET /__/outbox: the messages of the outbox, for a local user only.
net::Reply outbox_page(Services& s, const net::Request& r);

}  // namespace tavrel::cloud::api
