/*
 * Ties three LX pages to slots 0, 2 and 3 of their family; each lambda allocates a new page for
 * the host that the factory passes in.
 */
#include "config/wnd/lx/LxPages.h"

#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/FrmLXDOSchedule.h"
#include "config/wnd/lx/FrmLXSchedule.h"

void RegisterLxPages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kLX, 0, [](IConfigPageHost& host) { return new CFrmLXCamera(host); });
  factory.Register(PageFamily::kLX, 2, [](IConfigPageHost& host) { return new CFrmLXSchedule(host); });
  factory.Register(PageFamily::kLX, 3, [](IConfigPageHost& host) { return new CFrmLXDOSchedule(host); });
}
