/*
 * Switches off, switches on or removes the object, its children or its animator, one operation per
 * method. The constructor registers the methods under text names, so they can be scheduled by name
 * as well as called directly.
 */
#include "core/DestroyAndDesble.h"

#include "platform/anim/animator.h"

// Each string has to stay equal to the name its callers schedule; renaming a method alone does not
// change it.
DestroyAndDesble::DestroyAndDesble() {
    Schedulable("Desble_Obj", &DestroyAndDesble::Desble_Obj);
    Schedulable("Destroy_Obj", &DestroyAndDesble::Destroy_Obj);
    Schedulable("ChildDeactive", &DestroyAndDesble::ChildDeactive);
    Schedulable("ChildActive", &DestroyAndDesble::ChildActive);
    Schedulable("AnimatorDesble", &DestroyAndDesble::AnimatorDesble);
}

void DestroyAndDesble::Desble_Obj() {
    Object().SetActive(false);
}

void DestroyAndDesble::Destroy_Obj() {
    ah::Destroy(&Object());
}

void DestroyAndDesble::ChildDeactive() {
    // A copy: deactivating a child may run hooks that change the hierarchy.
    std::vector<ah::SceneObject*> children = Object().Children();
    for (ah::SceneObject* child : children) child->SetActive(false);
}

void DestroyAndDesble::ChildActive() {
    // Copied for the same reason as in ChildDeactive(): activation may run hooks too.
    std::vector<ah::SceneObject*> children = Object().Children();
    for (ah::SceneObject* child : children) child->SetActive(true);
}

void DestroyAndDesble::AnimatorDesble() {
    if (auto* animator = Object().GetComponent<ah::Animator>()) animator->SetEnabled(false);
}
