#pragma once
// contract.js, the page's module of the names in PageContract.h: each group
// of kEntries as a frozen object that the page's other modules import
// (`import {endpoint} from "./contract.js"`, then `endpoint.call`). The
// build writes it with gg_page_contract_js; the page has no other source for
// these names.

#include <string>

namespace platform::linux_desktop {

std::string pageContractScript();

} // namespace platform::linux_desktop
