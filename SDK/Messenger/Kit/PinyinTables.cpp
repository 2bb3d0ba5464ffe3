#include "SDK/Messenger/Kit/PinyinTables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace messenger {

namespace {

// Characters commonly read in more than one way, with their toneless readings.
struct MultiReading {
    char16_t character;
    std::array<std::string_view, 3> readings;
};
constexpr MultiReading kMultiReadings[] = {
    {u'乐', {"le", "yue"}},      {u'重', {"chong", "zhong"}},  {u'行', {"hang", "xing"}},
    {u'长', {"chang", "zhang"}}, {u'还', {"hai", "huan"}},     {u'和', {"he", "hu", "huo"}},
    {u'了', {"le", "liao"}},     {u'得', {"de", "dei"}},       {u'都', {"dou", "du"}},
    {u'单', {"chan", "dan", "shan"}}, {u'曾', {"ceng", "zeng"}}, {u'朝', {"chao", "zhao"}},
    {u'会', {"hui", "kuai"}},    {u'调', {"diao", "tiao"}},    {u'藏', {"cang", "zang"}},
    {u'传', {"chuan", "zhuan"}}, {u'大', {"da", "dai"}},       {u'地', {"de", "di"}},
    {u'觉', {"jiao", "jue"}},    {u'解', {"jie", "xie"}},      {u'便', {"bian", "pian"}},
    {u'仇', {"chou", "qiu"}},    {u'区', {"ou", "qu"}},        {u'沈', {"chen", "shen"}},
    {u'查', {"cha", "zha"}},     {u'翟', {"di", "zhai"}},      {u'盖', {"gai", "ge"}},
    {u'朴', {"piao", "pu"}},     {u'种', {"chong", "zhong"}},  {u'角', {"jiao", "jue"}},
    {u'薄', {"bao", "bo"}},      {u'参', {"can", "cen", "shen"}}, {u'差', {"cha", "chai", "ci"}},
    {u'折', {"she", "zhe"}},     {u'的', {"de", "di"}},        {u'着', {"zhao", "zhe", "zhuo"}},
    {u'车', {"che", "ju"}},      {u'模', {"mo", "mu"}},        {u'率', {"lv", "shuai"}},
    {u'给', {"gei", "ji"}},      {u'为', {"wei"}},             {u'属', {"shu", "zhu"}},
    {u'省', {"sheng", "xing"}},  {u'数', {"shu", "shuo"}},     {u'降', {"jiang", "xiang"}},
    {u'发', {"fa"}},             {u'尽', {"jin"}},             {u'强', {"jiang", "qiang"}},
    {u'少', {"shao"}},           {u'好', {"hao"}},             {u'教', {"jiao"}},
    {u'相', {"xiang"}},          {u'看', {"kan"}},             {u'空', {"kong"}},
    {u'似', {"shi", "si"}},      {u'系', {"ji", "xi"}},        {u'期', {"ji", "qi"}},
    {u'度', {"du", "duo"}},      {u'校', {"jiao", "xiao"}},    {u'殷', {"yan", "yin"}},
    {u'区', {"ou", "qu"}},       {u'缪', {"miao", "miu", "mou"}}, {u'尉', {"wei", "yu"}},
    {u'秘', {"bi", "mi"}},       {u'冯', {"feng", "ping"}},    {u'华', {"hua"}},
    {u'句', {"gou", "ju"}},      {u'卜', {"bo", "bu"}},        {u'番', {"fan", "pan"}},
    {u'广', {"an", "guang"}},    {u'万', {"mo", "wan"}},       {u'尾', {"wei", "yi"}},
    {u'吓', {"he", "xia"}},      {u'哈', {"ha"}},              {u'塞', {"sai", "se"}},
    {u'恶', {"e", "wu"}},        {u'露', {"lou", "lu"}},       {u'血', {"xie", "xue"}},
    {u'剥', {"bao", "bo"}},      {u'落', {"la", "lao", "luo"}}, {u'色', {"sai", "se", "shai"}},
    {u'应', {"ying"}},           {u'背', {"bei"}},             {u'处', {"chu"}},
    {u'弹', {"dan", "tan"}},     {u'蔓', {"man", "wan"}},      {u'钻', {"zuan"}},
    {u'扎', {"za", "zha"}},      {u'宿', {"su", "xiu"}},       {u'骑', {"ji", "qi"}},
    {u'圈', {"juan", "quan"}},   {u'厦', {"sha", "xia"}},      {u'晃', {"huang"}},
    {u'藉', {"ji", "jie"}},      {u'拗', {"ao", "niu"}},       {u'澄', {"cheng", "deng"}},
    {u'亟', {"ji", "qi"}},       {u'咽', {"yan", "ye"}},       {u'蕃', {"bo", "fan"}},
    {u'泊', {"bo", "po"}},       {u'炮', {"bao", "pao"}},      {u'臭', {"chou", "xiu"}},
    {u'给', {"gei", "ji"}},      {u'铅', {"qian", "yan"}},     {u'蛤', {"ge", "ha"}},
    {u'粥', {"yu", "zhou"}},     {u'供', {"gong"}},            {u'乘', {"cheng", "sheng"}},
    {u'刨', {"bao", "pao"}},     {u'卡', {"ka", "qia"}},       {u'囤', {"dun", "tun"}},
    {u'栅', {"shan", "zha"}},    {u'脯', {"fu", "pu"}},        {u'夹', {"ga", "jia"}},
    {u'暴', {"bao", "pu"}},      {u'柏', {"bai", "bo"}},       {u'伯', {"bai", "bo"}},
    {u'绿', {"lu", "lv"}},       {u'石', {"dan", "shi"}},      {u'识', {"shi", "zhi"}},
    {u'仔', {"zai", "zi"}},      {u'宁', {"ning"}},            {u'拓', {"ta", "tuo"}},
    {u'纤', {"qian", "xian"}},   {u'鲜', {"xian"}},            {u'菲', {"fei"}},
    {u'模', {"mo", "mu"}},       {u'喝', {"he"}},              {u'载', {"zai"}},
    {u'创', {"chuang"}},         {u'冲', {"chong"}},           {u'称', {"chen", "cheng"}},
    {u'铺', {"pu"}},             {u'扇', {"shan"}},            {u'塔', {"da", "ta"}},
    {u'厂', {"an", "chang"}},    {u'尺', {"che", "chi"}},      {u'区', {"ou", "qu"}},
};

// The toneless ASCII reading ICU gives each character, "" when it gives none.
std::vector<std::string> transliterated() {
    std::vector<std::string> readings(kPinyinCharacters);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Any-Lower", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toLatin)
        return readings;
    icu::UnicodeString all;
    for (char32_t c = kPinyinFirst; c <= kPinyinLast; ++c) {
        all.append(static_cast<UChar32>(c));
        all.append(static_cast<UChar>(u'\n'));
    }
    toLatin->transliterate(all);
    std::string text;
    all.toUTF8String(text);
    size_t index = 0;
    size_t start = 0;
    while (index < kPinyinCharacters && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string word(std::string_view(text).substr(start, end - start));
        while (!word.empty() && word.front() == ' ')
            word.erase(word.begin());
        while (!word.empty() && word.back() == ' ')
            word.pop_back();
        const bool letters = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
            return ch >= 'a' && ch <= 'z';
        });
        readings[index++] = letters ? word : "";
        start = end + 1;
    }
    return readings;
}

void setCode(PinyinTables& tables, size_t index, uint16_t code) {
    tables.main_index_table[index] = static_cast<uint8_t>(code & 0xFF);
    const int shift = 2 * static_cast<int>((kPinyinFirst + index) % 4);
    uint8_t& packed = tables.hi2bits_index_table[index / 4];
    packed = static_cast<uint8_t>((packed & ~(3 << shift)) | (((code >> 8) & 3) << shift));
}

// No reading: a code outside both the syllable and the multi-reading ranges.
constexpr uint16_t kNoReading = 1023;

std::unique_ptr<PinyinTables> build() {
    auto tables = std::make_unique<PinyinTables>();
    const std::vector<std::string> single = transliterated();

    std::map<char16_t, std::vector<std::string>> multi;
    for (const MultiReading& entry : kMultiReadings) {
        std::vector<std::string> readings;
        for (std::string_view reading : entry.readings)
            if (!reading.empty())
                readings.emplace_back(reading);
        if (readings.size() >= 2 && multi.size() < kPinyinMultiEntries)
            multi.emplace(entry.character, std::move(readings));
    }

    std::vector<std::string> syllables;
    for (const std::string& reading : single)
        if (!reading.empty())
            syllables.push_back(reading);
    for (const auto& [character, readings] : multi)
        syllables.insert(syllables.end(), readings.begin(), readings.end());
    std::sort(syllables.begin(), syllables.end());
    syllables.erase(std::unique(syllables.begin(), syllables.end()), syllables.end());
    if (syllables.size() > kPinyinSyllables)
        syllables.resize(kPinyinSyllables);
    tables->sylla_table = syllables;

    auto numberOf = [&](const std::string& reading) -> std::optional<uint16_t> {
        auto found = std::lower_bound(syllables.begin(), syllables.end(), reading);
        if (found == syllables.end() || *found != reading)
            return std::nullopt;
        return static_cast<uint16_t>(found - syllables.begin());
    };

    for (size_t index = 0; index < kPinyinCharacters; ++index) {
        const char16_t character = static_cast<char16_t>(kPinyinFirst + index);
        if (auto several = multi.find(character); several != multi.end()) {
            std::array<uint16_t, 4> entry{};
            for (const std::string& reading : several->second)
                if (auto number = numberOf(reading); number && entry[0] < 3)
                    entry[1 + entry[0]++] = *number;
            if (entry[0] >= 2) {
                setCode(*tables, index, static_cast<uint16_t>(kPinyinMultiBase + tables->multi_pinyin_static_table.size()));
                tables->multi_pinyin_static_table.push_back(entry);
                continue;
            }
        }
        auto number = single[index].empty() ? std::nullopt : numberOf(single[index]);
        setCode(*tables, index, number ? *number : kNoReading);
    }
    return tables;
}

}  // namespace

const PinyinTables& pinyinTables() {
    static std::once_flag once;
    static std::unique_ptr<PinyinTables> tables;
    std::call_once(once, [] { tables = build(); });
    return *tables;
}

}  // namespace messenger
