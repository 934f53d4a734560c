// The TROZ family's pages in the page factory: the display page at index 0,
// the record page at 1 and the system page at 2.
#pragma once

class CConfigPageFactory;

void RegisterTrozPages(CConfigPageFactory& factory);
