// The KW family's pages that this library makes: the camera (0), sensor (1),
// schedule (2), alarm (3), speed (4) and motion (5) pages.
#pragma once

class CConfigPageFactory;

void RegisterKwPages(CConfigPageFactory& factory);
