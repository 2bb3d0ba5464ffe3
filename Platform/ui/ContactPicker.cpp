#include "ui/ContactPicker.h"

#include <algorithm>
#include <functional>

#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {

namespace contact_picker {

// The list of people, or of one person's values; rows report to the picker.
class ContactPage : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    struct Row {
        std::string text, detail;
        std::function<void(ContactPicker&)> chosen;
    };

    static std::shared_ptr<ContactPage> make(std::weak_ptr<ContactPicker> picker, std::string title,
                                             std::vector<Row> rows, std::string emptyText) {
        auto page = std::make_shared<ContactPage>();
        page->init();
        page->edgesForExtendedLayout = RectEdgeNone;  // the rows start below the bar
        page->picker_ = std::move(picker);
        page->setTitle(std::move(title));
        page->rows_ = std::move(rows);
        page->emptyText_ = std::move(emptyText);
        return page;
    }
    std::string className() const override { return "ContactPage"; }

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(Color::whiteColor());
        auto table = TableView::create(root->bounds());
        table->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
        auto self = std::static_pointer_cast<ContactPage>(sharedFromThis());
        table->setDataSource(self);
        table->setDelegate(self);
        root->addSubview(table);
        if (rows_.empty() && !emptyText_.empty()) {
            auto note = Label::create({0, 120, root->bounds().size.width, 30});
            note->setTextAlignment(TextAlignment::Center);
            note->setTextColor(Color::hex(0x888888));
            note->setText(emptyText_);
            root->addSubview(note);
        }
        std::weak_ptr<ContactPicker> picker = picker_;
        navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("取消", BarButtonItemStyle::Plain, self,
                                                                         [picker](BarButtonItem&) {
                                                                             if (auto p = picker.lock()) p->cancel();
                                                                         }));
    }

    int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows_.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        const Row& row = rows_.at(static_cast<size_t>(path.row));
        // A person's name alone; a value after its label.
        const bool labelled = !row.detail.empty();
        const char* identifier = labelled ? "ContactValue" : "ContactName";
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        if (!cell) cell = TableViewCell::create(labelled ? TableViewCellStyle::Value2 : TableViewCellStyle::Default, identifier);
        if (labelled) {
            cell->textLabel()->setText(row.detail);
            cell->detailTextLabel()->setText(row.text);
        } else {
            cell->textLabel()->setText(row.text);
        }
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        table.deselectRowAtIndexPath(path, false);
        auto picker = picker_.lock();
        if (!picker || path.row < 0 || static_cast<size_t>(path.row) >= rows_.size()) return;
        if (auto chosen = rows_[static_cast<size_t>(path.row)].chosen) chosen(*picker);
    }

private:
    std::weak_ptr<ContactPicker> picker_;
    std::vector<Row> rows_;
    std::string emptyText_;
};

std::string sortKey(const base::AddressBookPerson& person, base::AddressBookSortOrdering ordering) {
    const std::string& first = ordering == base::AddressBookSortOrdering::ByFirstName ? person.firstName : person.lastName;
    const std::string& second = ordering == base::AddressBookSortOrdering::ByFirstName ? person.lastName : person.firstName;
    if (first.empty() && second.empty()) return person.organization;
    return first + " " + second;
}

}  // namespace contact_picker

std::shared_ptr<ContactPicker> ContactPicker::create() {
    auto picker = std::shared_ptr<ContactPicker>(new ContactPicker());
    picker->init();
    picker->loadPeople();
    std::weak_ptr<ContactPicker> weak = std::static_pointer_cast<ContactPicker>(picker->sharedFromThis());
    std::vector<contact_picker::ContactPage::Row> rows;
    for (const auto& person : picker->people_) {
        const int32_t id = person.recordId;
        rows.push_back({base::AddressBook::compositeName(person), "",
                        [id](ContactPicker& p) { p.selectPerson(id); }});
    }
    const bool allowed = base::AddressBook::authorization() == base::AddressBookAuthorization::Authorized;
    picker->initWithRootViewController(
        contact_picker::ContactPage::make(weak, "通讯录", std::move(rows), allowed ? "" : kNoAccessText));
    return picker;
}

void ContactPicker::loadPeople() {
    people_ = base::AddressBook::allPeople();
    const auto ordering = base::AddressBook::sortOrdering();
    std::stable_sort(people_.begin(), people_.end(), [ordering](const auto& a, const auto& b) {
        return contact_picker::sortKey(a, ordering) < contact_picker::sortKey(b, ordering);
    });
}

void ContactPicker::selectPerson(int32_t recordId) {
    auto keepAlive = sharedFromThis();
    auto listed = std::find_if(people_.begin(), people_.end(), [recordId](const auto& p) { return p.recordId == recordId; });
    if (listed == people_.end()) return;
    // The person as the address book has them now.
    const auto person = base::AddressBook::person(recordId);
    if (!person) return;
    auto d = peoplePickerDelegate.lock();
    if (d && !d->contactPickerShouldContinueAfterSelectingPerson(*this, *person)) return;
    shownPerson_ = person;
    std::vector<contact_picker::ContactPage::Row> rows;
    for (size_t at = 0; at < person->phones.size(); ++at) {
        const int index = static_cast<int>(at);
        rows.push_back({person->phones[at].value, base::AddressBook::localizedLabel(person->phones[at].label),
                        [index](ContactPicker& p) { p.selectValue(ContactProperty::Phone, index); }});
    }
    for (size_t at = 0; at < person->emails.size(); ++at) {
        const int index = static_cast<int>(at);
        rows.push_back({person->emails[at].value, base::AddressBook::localizedLabel(person->emails[at].label),
                        [index](ContactPicker& p) { p.selectValue(ContactProperty::Email, index); }});
    }
    std::weak_ptr<ContactPicker> weak = std::static_pointer_cast<ContactPicker>(sharedFromThis());
    pushViewController(contact_picker::ContactPage::make(weak, base::AddressBook::compositeName(*person), std::move(rows), ""),
                       true);
}

void ContactPicker::selectValue(ContactProperty property, int identifier) {
    auto keepAlive = sharedFromThis();
    if (!shownPerson_) return;
    if (auto d = peoplePickerDelegate.lock())
        d->contactPickerShouldContinueAfterSelectingValue(*this, *shownPerson_, property, identifier);
}

void ContactPicker::cancel() {
    auto keepAlive = sharedFromThis();
    if (auto d = peoplePickerDelegate.lock()) d->contactPickerDidCancel(*this);
}

}  // namespace ui
