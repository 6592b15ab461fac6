// The application's commands, registered with the dispatcher as they exist.
#pragma once

#include <vector>

#include "app/bridge/dispatcher.h"

namespace tavrel::bridge {

std::vector<Command> command_table();

}  // namespace tavrel::bridge
