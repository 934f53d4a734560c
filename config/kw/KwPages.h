// The KW family's pages that this library makes: the sensor (1), schedule
// (2) and alarm (3) pages.
#pragma once

class CConfigPageFactory;

void RegisterKwPages(CConfigPageFactory& factory);
