#pragma once
// The device exchange's side of the project's device operations, which the application
// installs for its lifetime.
namespace qel {
void InstallSolutionExchange();
void UninstallSolutionExchange();
}  // namespace qel
