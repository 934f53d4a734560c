// The ZN pages this library makes: camera (0), sensors and outputs (1),
// record speed (4), motion and colour (5).
#pragma once

class CConfigPageFactory;

void RegisterZnPages(CConfigPageFactory& factory);
