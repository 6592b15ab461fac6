# Whether the program $1 may listen on port 443 through the capability that
# `make run` and `make test` give it; sourced by the scripts that check.
# getcap lives in /usr/sbin, which an ordinary user's PATH on Debian leaves
# out, so it is looked for there too.
has_port_capability() {
  local getcap
  getcap=$(command -v getcap || echo /usr/sbin/getcap)
  "$getcap" "$1" 2>/dev/null | grep -q cap_net_bind_service
}
