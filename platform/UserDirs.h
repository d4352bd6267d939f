#pragma once
// The user's own folders, as the desktop conventions name them.
#include <string>

namespace plat {

// $HOME, else the password database's home; empty when neither is known.
std::string HomeDirectory();
// $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; empty without a home.
std::string UserConfigDirectory();

}  // namespace plat
