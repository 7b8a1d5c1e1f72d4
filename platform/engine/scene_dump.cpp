// The live scene tree as JSON, for --dump-scene, the input script's dump and tests.
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace ah {

// --- scene dump -----------------------------------------------------------------------------

std::string Engine::DumpScene() const {
    using nlohmann::json;
    // A std::function gives the lambda a name it can call itself by, once for each level of the
    // tree.
    std::function<json(const SceneObject&)> dump = [&](const SceneObject& o) {
        // World values, even though the nodes are nested: a child at local x 1 under an unrotated,
        // unscaled parent at x 5 is written with x 6.
        Vec3 p = o.Position();
        Vec3 s = o.LossyScale();
        json comps = json::array();
        // A removed component can still be in its object's list until CompactLists destroys the
        // object.
        for (auto& c : o.Components())
            if (!c->IsRemoved()) comps.push_back(c->TypeName());
        json children = json::array();
        for (SceneObject* c : o.Children()) children.push_back(dump(*c));
        json node{{"name", o.Name()},
                    {"tag", o.Tag()},
                    {"active", o.ActiveSelf()},
                    {"activeInHierarchy", o.ActiveInHierarchy()},
                    {"position", {p.x, p.y, p.z}},
                    {"rotationZ", o.EulerAngles().z},
                    {"scale", {s.x, s.y, s.z}},
                    {"components", comps},
                    {"children", children}};
        // Written only when true, so readers must take a missing key as false.
        if (o.IsPersistent()) node["keptAcrossScenes"] = true;
        return node;
    };
    json roots = json::array();
    // Children are reached through their parents; listing them here too would repeat them.
    for (auto& o : m_objects)
        if (!o->Parent() && o->IsAlive()) roots.push_back(dump(*o));
    json doc{{"scene", m_activeScene},
             {"buildIndex", m_activeIndex},
             {"frame", Time::FrameCount()},
             {"time", Time::Now()},
             {"objects", roots}};
    return doc.dump(2);
}

}  // namespace ah
