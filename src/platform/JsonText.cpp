#include "platform/JsonText.h"

#include <memory>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tp {

namespace {

// Builds the document from the parser's events in time linear in the text. The library's own builder looks
// every key up in its object's member list before adding it, which makes an object of n keys cost n^2 / 2
// string comparisons (300 000 keys took 48 s). Here a key is appended at once; an object of more than a few
// keys gets a hash index of its keys for finding a repeated one (the later value wins, in the place of the
// first, as with the library's builder).
class LinearDocumentBuilder {
public:
    explicit LinearDocumentBuilder(Json& root) : root_(root) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool value) { return Put(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Put(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value) != nullptr; }
    bool string(Json::string_t& value) { return Put(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) {
        open_.push_back(Open{Put(Json::object()), nullptr});
        return true;
    }
    bool key(Json::string_t& name) {
        Open& object = open_.back();
        // The member list itself (the map's own lookups are the linear ones avoided here).
        Json::object_t::Container& members = *object.value->get_ptr<Json::object_t*>();
        size_t at = members.size();
        if (object.index) {
            object.index->probe = &name;
            if (auto it = object.index->positions.find(KeyIndex::kProbe); it != object.index->positions.end())
                at = *it;
        } else {
            for (size_t i = 0; i < members.size(); ++i)
                if (members[i].first == name) at = i;
        }
        if (at == members.size()) {
            members.emplace_back(std::move(name), nullptr);
            if (object.index) {
                object.index->positions.insert(at);
            } else if (members.size() > kIndexFrom) {
                object.index = std::make_unique<KeyIndex>(members);
                for (size_t i = 0; i < members.size(); ++i) object.index->positions.insert(i);
            }
        }
        member_ = &members[at].second;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(Open{Put(Json::array()), nullptr});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    static constexpr size_t kIndexFrom = 8;
    // The positions of an object's members, hashed by their keys (no key is copied); the position kProbe
    // stands for the key being looked up.
    struct KeyIndex {
        static constexpr size_t kProbe = SIZE_MAX;
        explicit KeyIndex(const Json::object_t::Container& list) : members(list) {}
        std::string_view Key(size_t at) const { return at == kProbe ? *probe : members[at].first; }
        struct Hash {
            const KeyIndex* index;
            size_t operator()(size_t at) const { return std::hash<std::string_view>{}(index->Key(at)); }
        };
        struct Equal {
            const KeyIndex* index;
            bool operator()(size_t a, size_t b) const { return index->Key(a) == index->Key(b); }
        };
        const Json::object_t::Container& members;
        const std::string* probe = nullptr;
        std::unordered_set<size_t, Hash, Equal> positions{64, Hash{this}, Equal{this}};
    };
    struct Open {
        Json* value;
        std::unique_ptr<KeyIndex> index;  // objects of many keys only
    };

    // Places a value where the text puts it: the root, the next element of the open array, or the member of
    // the key just read.
    Json* Put(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json* container = open_.back().value;
        if (container->is_array()) {
            auto& elements = *container->get_ptr<Json::array_t*>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    Json& root_;
    std::vector<Open> open_;
    Json* member_ = nullptr;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
    Json doc;
    LinearDocumentBuilder builder(doc);
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder)) return std::nullopt;
    return doc;
}

}  // namespace tp
