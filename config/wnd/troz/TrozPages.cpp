/*
 * Registers one maker per TROZ page; each lambda builds its page with new only when called and
 * hands the bare pointer to its caller, so registering creates no window.
 */
#include "config/wnd/troz/TrozPages.h"

#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/troz/FrmTROZDisplay.h"
#include "config/wnd/troz/FrmTROZRecord.h"
#include "config/wnd/troz/FrmTROZSystem.h"

void RegisterTrozPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kTROZ, 0, [](IConfigPageHost& host) { return new CFrmTROZDisplay(host); });
  factory.Register(PageFamily::kTROZ, 1, [](IConfigPageHost& host) { return new CFrmTROZRecord(host); });
  factory.Register(PageFamily::kTROZ, 2, [](IConfigPageHost& host) { return new CFrmTROZSystem(host); });
}
