#pragma once
// Rendered text for one SDL renderer: fonts per pixel size and textures per (text, size), both
// bounded and evicted least recently used first. Textures are white; the painter tints them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

namespace ah {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  ///< null when the text could not be rendered
        int width = 0;                   ///< pixels
        int height = 0;
    };

    /// Textures are created on `renderer`, which must outlive the cache.
    explicit TextCache(SDL_Renderer* renderer, size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The texture of `text` at `pixelSize` (lines split at '\n', centred), or null when there is
    /// no font or nothing to draw. Valid until the next Get.
    const Entry* Get(const std::string& text, int pixelSize);
    size_t Size() const { return m_entries.size(); }
    size_t Capacity() const { return m_capacity; }
    /// The font file used, empty when none was found.
    static const std::string& FontPath();

private:
    struct Node {
        std::string key;
        Entry entry;
    };
    struct FontSlot {
        TTF_Font* font = nullptr;
        unsigned long lastUse = 0;
    };
    TTF_Font* FontFor(int pixelSize);
    void EvictOldest();

    SDL_Renderer* m_renderer;
    size_t m_capacity;
    bool m_ttfReady = false;
    std::list<Node> m_entries;  // most recently used first
    std::unordered_map<std::string, std::list<Node>::iterator> m_index;
    std::map<int, FontSlot> m_fonts;
    unsigned long m_useCounter = 0;
};

}  // namespace ah
