// The cached active-in-hierarchy flag and the per-type lookup must answer exactly what a walk of
// the parents and a scan of the scene would, through every change that can alter them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ah {
namespace {

// Derived inherits from Base, so a lookup for Base must return Derived components too. Other
// shares only SceneComponent with them and must stay out of both results.
class Base : public SceneComponent {
    AH_COMPONENT(Base)
};
class Derived : public Base {
    AH_COMPONENT(Derived)
};
class Other : public SceneComponent {
    AH_COMPONENT(Other)
};

// Reference answer for ActiveInHierarchy(), worked out afresh on each call: the object's own flag
// and that of each ancestor must be set, and the first one that is off settles it.
bool WalkedActive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

// Reference answer for FindAllOfType. The dynamic_cast also matches classes derived from T, and a
// component marked as removed is skipped even if its object still lists it.
template <class T>
std::vector<T*> Scanned(const Engine& engine, bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* o : engine.AllObjects()) {
        if (!includeInactive && !WalkedActive(*o)) continue;
        for (auto& c : o->Components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsRemoved()) out.push_back(t);
    }
    return out;
}

// Order is left out of the comparison by sorting both copies by address. Duplicates survive the
// sort, so a component listed twice on one side still fails.
template <class T>
void ExpectSameSet(std::vector<T*> a, std::vector<T*> b, const std::string& when) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << when;
}

TEST(HierarchyAndLookup, CachedAnswersMatchAWalkAndAScanThroughEveryChange) {
    Log::SetEcho(false);
    Engine engine;
    SceneObject* root = engine.CreateObject("root");
    SceneObject* mid = engine.CreateObject("mid", root);
    SceneObject* leaf = engine.CreateObject("leaf", mid);
    SceneObject* loose = engine.CreateObject("loose");
    leaf->AddComponent<Derived>();
    mid->AddComponent<Base>();
    loose->AddComponent<Other>();
    loose->AddComponent<Derived>();
    // The first lookups build the index; the changes below must keep it right.
    ASSERT_EQ(engine.FindAllOfType<Base>().size(), 3u);
    // Base gave three: the Base on mid and the Derived on leaf and on loose. Only the last two
    // count here.
    ASSERT_EQ(engine.FindAllOfType<Derived>().size(), 2u);

    // Filled in by the copying step below. The steps hold it by reference, so those that use it
    // must come after that one.
    SceneObject* copy = nullptr;
    // Each step starts from the state the previous one left, so their order matters. For instance,
    // leaf goes under loose and loose then goes under mid, which puts leaf back below the inactive
    // root.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"mid off", [&] { mid->SetActive(false); }},
        {"leaf off under an inactive parent", [&] { leaf->SetActive(false); }},
        {"mid back on, leaf still off", [&] { mid->SetActive(true); }},
        {"leaf on", [&] { leaf->SetActive(true); }},
        {"root off", [&] { root->SetActive(false); }},
        {"leaf moved out from under an inactive root", [&] { leaf->SetParent(loose); }},
        {"created under an inactive parent", [&] { engine.CreateObject("new", mid); }},
        {"loose moved under the inactive root", [&] { loose->SetParent(mid); }},
        {"root on", [&] { root->SetActive(true); }},
        {"a copy of an inactive object",
         [&] {
             // Root is on again by now, so mid has to be switched off itself for the source to be
             // inactive.
             mid->SetActive(false);
             copy = engine.Instantiate(*mid, {});
         }},
        {"a component added to the copy", [&] { copy->AddComponent<Derived>(); }},
        {"a component removed",
         [&] {
             engine.Destroy(leaf->GetComponent<Derived>());
             engine.Frame(0.02f);
         }},
        {"an object removed with its children",
         [&] {
             // Root now holds mid, and below it loose, leaf and "new", so the whole first tree
             // goes. The step after this one may use only the copy.
             engine.Destroy(root);
             engine.Frame(0.02f);
         }},
        {"execution order changed, lists re-sorted",
         [&] {
             copy->GetComponent<Base>()->executionOrder = -5;
             engine.Frame(0.02f);
         }},
    };
    for (const auto& [what, change] : steps) {
        change();
        // Every object is checked, not just the one changed, because a parent's flag decides the
        // answer for all its descendants.
        for (SceneObject* o : engine.AllObjects())
            ASSERT_EQ(o->ActiveInHierarchy(), WalkedActive(*o)) << what << ": " << o->Name();
        for (bool inactive : {false, true}) {
            ExpectSameSet(engine.FindAllOfType<Base>(inactive), Scanned<Base>(engine, inactive), what);
            ExpectSameSet(engine.FindAllOfType<Derived>(inactive),
                          Scanned<Derived>(engine, inactive), what);
            ExpectSameSet(engine.FindAllOfType<Other>(inactive), Scanned<Other>(engine, inactive),
                          what);
        }
    }
    // Hook order holds too: the component given the lowest order comes first.
    auto all = engine.FindAllOfType<Base>(true);
    // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
    // found.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), copy->GetComponent<Base>());
}

}  // namespace
}  // namespace ah
