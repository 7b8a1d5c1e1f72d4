#pragma once
// The remote configuration document: {"status": bool, "message": text, "data": [{"KEYWORD",
// "VALUE"}]}. It is read as a stream, so that a document damaged part-way (a pair without a key,
// a cut-off transfer) still yields the pairs that came before the damage.
#include <string>
#include <string_view>
#include <vector>

/// One configuration pair: a PreferenceStore key and its value as text.
struct KeyValueDisc {
    std::string KEYWORD;
    std::string VALUE;
};

struct RootObjectAPIJsonResponse {
    /// The document is valid; its pairs may be stored only when true.
    bool status = false;
    std::string message;
    /// The well-formed pairs, in document order, up to the first fault.
    std::vector<KeyValueDisc> data;

    /// False when the text is not a JSON object at all: nothing could be read from it.
    bool readable = false;
    /// True when the whole text was a valid document; false after a fault (the pairs before
    /// it are still in `data`).
    bool complete = false;

    /// Never throws. A `status` that is missing, not a bool, or lies after a syntax fault reads
    /// as false. A pair without a non-empty text KEYWORD or without a text VALUE, or a `data`
    /// element that is not an object, ends the list of pairs.
    static RootObjectAPIJsonResponse Read(std::string_view text);
};
