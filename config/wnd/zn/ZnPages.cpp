/*
 * Gives the factory a creator for ZN indexes 0, 1, 4 and 5, each making its page with new for the
 * host it is handed; indexes 2 and 3 come from RegisterZnSchedulePages.
 */
#include "config/wnd/zn/ZnPages.h"

#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/zn/FrmCamRX.h"
#include "config/wnd/zn/FrmMotionColor.h"
#include "config/wnd/zn/FrmSensorDO.h"
#include "config/wnd/zn/FrmSpeed.h"

void RegisterZnPages(CConfigPageFactory& f) {
  f.Register(PageFamily::kZN, 0, [](IConfigPageHost& host) { return new CFrmCamRX(host); });
  f.Register(PageFamily::kZN, 1, [](IConfigPageHost& host) { return new CFrmSensorDO(host); });
  f.Register(PageFamily::kZN, 4, [](IConfigPageHost& host) { return new CFrmSpeed(host); });
  f.Register(PageFamily::kZN, 5, [](IConfigPageHost& host) { return new CFrmMotionColor(host); });
}
