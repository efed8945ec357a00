#pragma once
// The program's own button style family "Morvane" for the styled-button library.
namespace ornifex {

// Start-up hook: registers the family before any window exists.
void RegisterMorvaneButtonStyles();
// Shutdown hook: releases the family.
void UnregisterMorvaneButtonStyles();

}  // namespace ornifex
