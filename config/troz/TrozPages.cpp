/*
 * Gives the factory one maker for each TROZ page index from 0 to 2; a page is built, with the host
 * it serves, only when its maker runs.
 */
#include "config/troz/TrozPages.h"

#include "config/ConfigPageFactory.h"
#include "config/troz/FrmTROZDisplay.h"
#include "config/troz/FrmTROZRecord.h"
#include "config/troz/FrmTROZSystem.h"

void RegisterTrozPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kTROZ, 0, [](IConfigPageHost& host) { return new CFrmTROZDisplay(host); });
  factory.Register(PageFamily::kTROZ, 1, [](IConfigPageHost& host) { return new CFrmTROZRecord(host); });
  factory.Register(PageFamily::kTROZ, 2, [](IConfigPageHost& host) { return new CFrmTROZSystem(host); });
}
