// The order confirmation form as the cart and confirmation results fill it: sections (one per
// seller), each with item rows and a postage row.
//
// Contract: plain values on the main thread; the form's drawing and its other fields belong to
// the order confirmation screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a form row shows: an item or the postage choice.
class FormRowData {
public:
    virtual ~FormRowData() = default;
};

class RowElementItem : public FormRowData {
public:
    int64_t itemId = 0;
    std::string sellerId;
    std::string title;
    std::string pic_url;
    int32_t quantity = 0;
    double price = 0;  // unit price in yuan
    int64_t skuId = 0;
    std::string skuDesc;
};

class ElementPostageItem {
public:
    std::string postageId;
    float price = 0;  // yuan
    std::string title;
};

class RowElementPostage : public FormRowData {
public:
    std::string postageId;
    std::vector<std::shared_ptr<ElementPostageItem>> postageList;
};

class FormRowElement {
public:
    static constexpr int32_t kItemCell = 2;
    static constexpr int32_t kPostageCell = 3;

    int32_t cellType = 0;
    std::shared_ptr<FormRowData> elementData;
};

class FormSectionElement {
public:
    static constexpr int32_t kSellerSection = 1;

    int32_t sectionType = 0;
    std::string name;
    int32_t itemCount = 0;
    double realTotal = 0;  // yuan
    std::vector<std::shared_ptr<FormRowElement>> rowElementList;

    // The postage id of the last postage row; nullopt when there is none.
    std::optional<std::string> getShopPostageId() const;
};

class OrderFormModel {
public:
    std::vector<std::shared_ptr<FormSectionElement>> elementList;
    size_t numberOfSection() const { return elementList.size(); }
};
