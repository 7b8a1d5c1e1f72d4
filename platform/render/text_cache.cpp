/*
 * Turns strings into SDL textures and keeps them for reuse. Get looks the text up first; on a miss
 * it takes a font from FontFor, renders a surface, copies that into a texture and stores the entry
 * at the front of the list. The list holds the order of use while the index maps each key to its
 * list node, so both must change together. Fonts have their own smaller cache, ordered by a use
 * counter.
 */
#include "platform/render/text_cache.h"

#include <filesystem>
#include <mutex>

#include "platform/engine/log.h"

namespace ah {
namespace {

constexpr size_t kMaxFonts = 24;

std::string FindFont() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

// All callers share one flag, so the first warning of any kind is the only one logged in the
// process.
void WarnOnce(const std::string& text) {
    static std::once_flag once;
    std::call_once(once, [&] { Log::Warning(text); });
}

}  // namespace

const std::string& TextCache::FontPath() {
    static const std::string path = FindFont();
    return path;
}

// A capacity of 0 becomes 1: Get evicts while the size is at least the capacity, which with 0
// would go on past an empty list.
TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : m_renderer(renderer), m_capacity(capacity == 0 ? 1 : capacity) {
    if (TTF_Init() == 0) {
        m_ttfReady = true;
    } else {
        WarnOnce(std::string("Text disabled: SDL_ttf did not start: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    for (auto& node : m_entries)
        if (node.entry.texture) SDL_DestroyTexture(node.entry.texture);
    for (auto& [size, slot] : m_fonts) TTF_CloseFont(slot.font);
    if (m_ttfReady) TTF_Quit();
}

TTF_Font* TextCache::FontFor(int pixelSize) {
    if (!m_ttfReady) return nullptr;
    if (FontPath().empty()) {
        WarnOnce("Text disabled: no font found (install fonts-dejavu-core)");
        return nullptr;
    }
    auto it = m_fonts.find(pixelSize);
    if (it != m_fonts.end()) {
        it->second.lastUse = ++m_useCounter;
        return it->second.font;
    }
    if (m_fonts.size() >= kMaxFonts) {
        // The smallest counter value marks the font unused for longest. Closing it leaves finished
        // textures intact, as they hold their own pixels.
        auto oldest = m_fonts.begin();
        for (auto f = m_fonts.begin(); f != m_fonts.end(); ++f)
            if (f->second.lastUse < oldest->second.lastUse) oldest = f;
        TTF_CloseFont(oldest->second.font);
        m_fonts.erase(oldest);
    }
    TTF_Font* font = TTF_OpenFont(FontPath().c_str(), pixelSize);
    if (!font) {
        WarnOnce("Text disabled: cannot open " + FontPath() + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    m_fonts[pixelSize] = {font, ++m_useCounter};
    return font;
}

void TextCache::EvictOldest() {
    Node& last = m_entries.back();
    if (last.entry.texture) SDL_DestroyTexture(last.entry.texture);
    // The key is read from the node itself, so the index entry goes before the node does.
    m_index.erase(last.key);
    m_entries.pop_back();
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    std::string key = std::to_string(pixelSize) + '\x1f' + text;
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        // Splicing moves the node without copying it, so the iterator stored in the index stays
        // valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        const Entry& e = m_entries.front().entry;
        return e.texture ? &e : nullptr;
    }
    TTF_Font* font = FontFor(pixelSize);
    if (!font) return nullptr;

    // Failures are cached too, so a bad string costs one attempt rather than one per frame.
    Entry entry;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (surface) {
        entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    while (m_entries.size() >= m_capacity) EvictOldest();
    m_entries.push_front({key, entry});
    m_index[key] = m_entries.begin();
    return entry.texture ? &m_entries.front().entry : nullptr;
}

}  // namespace ah
