#pragma once
// The device exchange as the program runs it: the VyNet codecs and the project's exchange
// installed, and every communication-server run shown in its dialog over the window parent
// gives.
#include <functional>

class wxWindow;

namespace qel {
void InstallExchangeWindows(std::function<wxWindow*()> parent);
}  // namespace qel
