// The player's folders on a POSIX system, as XDG places them: the list in $XDG_DATA_HOME/quibbo
// (else ~/.local/share/quibbo), the settings in $XDG_CONFIG_HOME/quibbo/quibbo.conf (else
// ~/.config/quibbo/quibbo.conf). The rest of the choice of folders is platform/os/'s.
#pragma once

#include "platform/os/os_folders.h"

#include <string>

namespace platform::posix {

// Fills in the player's folders of the facts from XDG_DATA_HOME, XDG_CONFIG_HOME and the home
// folder. A relative XDG folder is ignored, as XDG asks; without an absolute home the list's
// folder keeps "~" (noHome), so that a report can say where it belongs, and there is no
// settings file.
void AddPlayerFolders(os::FolderFacts& facts, const std::string& xdgDataHome,
                      const std::string& xdgConfigHome, const std::string& home);

// The home folder of this process: HOME when it is absolute, else the user database's
// (passwd) when that gives an absolute one, else empty. A relative home would put the list
// into whatever folder the game was started in.
std::string HomeOfThisProcess();

} // namespace platform::posix
