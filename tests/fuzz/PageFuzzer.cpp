// Fuzz target of the dynamic page description reader: the input is a JSON document, used as
// the page's layout and its content; its member "library", when it has one, is the page's one
// library (else the document itself is). The page is parsed, bound, scaled and
// released; a description it cannot show marks the page broken. Whatever the input, the
// tree stays within the reader's nesting bound and goes without deep recursion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Web/Browser/ZDBrowserControls.h"
#include "UI/Web/Browser/ZDBrowserPage.h"
#include "UI/Web/Browser/ZDBrowserParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = base::Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size,
                                      nullptr, false);
    if (document.is_discarded()) return 0;
    auto library = std::make_shared<ZDBrowserPackage>();
    library->packageId = "fuzz/library";
    if (document.is_object() && document.contains("library")) library->data = std::move(document["library"]);
    auto package = std::make_shared<ZDBrowserPackage>();
    package->packageId = "fuzz";
    package->data = std::move(document);
    if (library->data.is_null()) library = package;
    auto parser = std::make_shared<ZDBrowserParser>();
    parser->registerViewMap();
    auto factory = std::make_shared<ZDBrowserUIFactory>();
    auto page = ZDBrowserPage::create(parser, factory, nullptr);
    page->setContent(package);
    page->setLayout(package);
    page->addLib(library);
    page->parse(base::Json());
    page->bindData(base::Json());
    page->layout(0.5f);
    (void)page->getPageSize();
    return 0;
}
