/*
 * Runs the three installers in a fixed order and moves the parent callback into the dialog factory
 * without copying it.
 */
#include "exchange/ui/ExchangeWindows.h"

#include "exchange/manager/SolutionExchangeImpl.h"
#include "exchange/ui/DlgNuxCommunication.h"
#include "exchange/vynet/VyNetExchange.h"

namespace qel {

void InstallExchangeWindows(std::function<wxWindow*()> parent) {
  InstallVyNetExchange();
  InstallSolutionExchange();
  InstallNuxDialogFactory(std::move(parent));
}

}  // namespace qel
