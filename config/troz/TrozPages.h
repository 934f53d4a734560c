// The TROZ family's pages in the page factory: the display page at index 0
// and the system page at index 2 (the record page at 1 comes with its own
// library).
#pragma once

class CConfigPageFactory;

void RegisterTrozPages(CConfigPageFactory& factory);
