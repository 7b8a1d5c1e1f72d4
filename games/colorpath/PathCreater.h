#pragma once
// Lays the Color Path track: ten pieces ahead at the start of a run, one more each time the
// player leaves a piece. Turns zig-zag by 45 degrees, with at most three of one sign in a row;
// two pieces in fifteen are jump pieces, never two together.
#include <vector>

#include "platform/engine/engine.h"

class PathScript;

class PathCreater : public ah::SceneComponent {
    AH_COMPONENT(PathCreater)
public:
    static inline ah::Ref<PathCreater> instance;

    /// Piece templates; the last one makes the first piece of a run.
    std::vector<ah::ObjectTemplate> pathPrefs;
    ah::ObjectTemplate jumpPref;
    ah::Ref<ah::SceneObject> PathContainer;
    /// The start pad, named "Circle".
    ah::Ref<ah::SceneObject> circle;

    void OnCreated() override;
    void OnStarted() override;

    void Init();
    void CreateNewPathObject();
    /// Takes a passed piece out of the container at once (the player's index follows) and
    /// removes it at the end of the frame.
    void RemovePiece(ah::SceneObject& piece);

    int PiecesMade() const { return tapCount; }

private:
    ah::Ref<ah::SceneObject> lastObject;
    bool isfirstObj = true;
    int rotCount = 0;
    int rot[2] = {-45, 45};
    int tapCount = 0;
    bool isJumpCreate = false;
};
