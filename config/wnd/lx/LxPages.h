// The LX family's pages, registered with the page factory.
#pragma once

class CConfigPageFactory;

void RegisterLxPages(CConfigPageFactory& factory);
