/*
 * Registers the functions that create the LX camera page (0) and the two schedule pages (2 and 3);
 * index 1 gets no page here.
 */
#include "config/lx/LxPages.h"

#include "config/ConfigPageFactory.h"
#include "config/lx/FrmLXCamera.h"
#include "config/lx/FrmLXDOSchedule.h"
#include "config/lx/FrmLXSchedule.h"

void RegisterLxPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kLX, 0, [](IConfigPageHost& host) { return new CFrmLXCamera(host); });
  factory.Register(PageFamily::kLX, 2, [](IConfigPageHost& host) { return new CFrmLXSchedule(host); });
  factory.Register(PageFamily::kLX, 3, [](IConfigPageHost& host) { return new CFrmLXDOSchedule(host); });
}
