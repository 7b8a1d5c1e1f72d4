/*
 * Reads the configuration document through parser events instead of building a tree, writing each
 * finding into the result as it arrives. A depth counter and the latest key tell the handlers
 * where they are. There are two kinds of failure: a handler returning false stops the parse, while
 * EndPairs only closes the list and lets reading go on, because "status" may follow "data". Read
 * then sets the completion flag from the parser's verdict.
 */
#include "server/RootObjectAPIJsonResponse.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Depths: 1 is the root object, 2 the "data" array, 3 one pair object. Anything else nested is
// skipped.
class DocumentReader : public nlohmann::json_sax<Json> {
public:
    explicit DocumentReader(RootObjectAPIJsonResponse& out) : m_out(out) {}

    bool null() override { return Scalar(Kind::Null, nullptr, false); }
    bool boolean(bool val) override { return Scalar(Kind::Bool, nullptr, val); }
    bool number_integer(number_integer_t) override { return Scalar(Kind::Other, nullptr, false); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(Kind::Other, nullptr, false); }
    bool number_float(number_float_t, const string_t&) override {
        return Scalar(Kind::Other, nullptr, false);
    }
    bool string(string_t& val) override { return Scalar(Kind::String, &val, false); }
    bool binary(binary_t&) override { return Scalar(Kind::Other, nullptr, false); }

    bool start_object(std::size_t) override {
        // The depth tested here is that of the enclosing container, as the counter rises only
        // afterwards. readable is set at the opening brace, so a text cut off later still counts
        // as readable.
        if (m_depth == 0) {
            m_out.readable = true;
        } else if (m_depth == 1) {
            RootContainer();
        } else if (m_depth == 2 && m_inData) {
            // After a fault the remaining objects are still walked, but with no pair open their
            // members are ignored.
            m_pairOpen = !m_pairsEnded;
            m_pair = {};
            m_hasKey = m_hasValue = false;
            m_member.clear();
        } else if (m_depth == 3 && m_pairOpen && IsPairField()) {
            // An object given as KEYWORD or VALUE is a fault; under another member name it is
            // merely skipped.
            EndPairs();
        }
        ++m_depth;
        return true;
    }
    bool key(string_t& val) override {
        // Keys deeper than a pair are not recorded, so a "VALUE" inside a nested object cannot be
        // taken for the pair's own.
        if (m_depth == 1)
            m_rootKey = val;
        else if (m_depth == 3 && m_pairOpen)
            m_member = val;
        return true;
    }
    bool end_object() override {
        // Lowered first, so that 2 below means the object just closed was an element of the array.
        --m_depth;
        if (m_depth == 2 && m_inData && m_pairOpen) {
            m_pairOpen = false;
            // An empty VALUE is accepted, an empty KEYWORD is not. The pair is added only at its
            // closing brace, so one cut off half-way never reaches the list.
            if (m_hasKey && !m_pair.KEYWORD.empty() && m_hasValue)
                m_out.data.push_back(m_pair);
            else
                EndPairs();
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (m_depth == 0) return false;  // not a document: stop reading
        if (m_depth == 1) {
            // Only the first "data" array supplies pairs; a repeated one is walked without effect.
            if (m_rootKey == "data" && !m_dataSeen) {
                m_inData = true;
                m_dataSeen = true;
            }
        } else if (m_depth == 2 && m_inData) {
            EndPairs();
        } else if (m_depth == 3 && m_pairOpen && IsPairField()) {
            EndPairs();
        }
        ++m_depth;
        return true;
    }
    bool end_array() override {
        --m_depth;
        if (m_depth == 1) m_inData = false;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool StatusValid() const { return m_statusSeen && !m_statusBad; }

private:
    enum class Kind { Null, Bool, String, Other };

    bool Scalar(Kind kind, const std::string* s, bool b) {
        if (m_depth == 0) return false;  // a bare value is not a document
        if (m_depth == 1) {
            if (m_rootKey == "status") {
                m_statusSeen = true;
                // A repeated "status" overwrites the earlier one, so the last decides: true
                // followed by "yes" ends as false.
                m_statusBad = kind != Kind::Bool;
                m_out.status = kind == Kind::Bool && b;
            } else if (m_rootKey == "message" && kind == Kind::String) {
                m_out.message = *s;
            }
        } else if (m_depth == 2 && m_inData) {
            EndPairs();
        } else if (m_depth == 3 && m_pairOpen && IsPairField()) {
            // The has-flags stay untouched, so a pair whose only VALUE is null fails the check at
            // its closing brace.
            if (kind == Kind::Null) return true;  // as if absent
            if (kind != Kind::String) {
                EndPairs();
                return true;
            }
            if (m_member == "KEYWORD") {
                m_pair.KEYWORD = *s;
                m_hasKey = true;
            } else {
                m_pair.VALUE = *s;
                m_hasValue = true;
            }
        }
        return true;
    }
    bool IsPairField() const { return m_member == "KEYWORD" || m_member == "VALUE"; }
    void RootContainer() {
        if (m_rootKey == "status") {
            m_statusSeen = true;
            m_statusBad = true;
            m_out.status = false;
        }
    }
    // A fault inside the list: later pairs are skipped, but reading goes on for the status.
    void EndPairs() {
        m_pairsEnded = true;
        // Closing the pair as well keeps end_object from adding one whose fault was found midway.
        m_pairOpen = false;
    }

    RootObjectAPIJsonResponse& m_out;
    int m_depth = 0;
    std::string m_rootKey;
    std::string m_member;
    bool m_inData = false;
    bool m_dataSeen = false;
    bool m_pairOpen = false;
    bool m_pairsEnded = false;
    bool m_hasKey = false;
    bool m_hasValue = false;
    bool m_statusSeen = false;
    bool m_statusBad = false;
    KeyValueDisc m_pair;
};

}  // namespace

RootObjectAPIJsonResponse RootObjectAPIJsonResponse::Read(std::string_view text) {
    RootObjectAPIJsonResponse out;
    DocumentReader reader(out);
    const bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &reader);
    // This reflects syntax alone: a list ended by EndPairs in well-formed text leaves it true. For
    // {"status":true,"data":[{"KEYWORD":"a","VALUE":"1"},{ the parse fails, so complete is false,
    // yet status stays true and the one pair is kept.
    out.complete = ok && out.readable;
    if (!reader.StatusValid()) out.status = false;
    return out;
}
