#pragma once
// A stored object tree: a builder that fills a fresh root object with components and children.
// Instantiate copies it into the scene.
#include <functional>
#include <string>

namespace ah {

class SceneObject;

class ObjectTemplate {
public:
    using Builder = std::function<void(SceneObject& root)>;
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build)
        : m_name(std::move(name)), m_build(std::move(build)) {}
    const std::string& Name() const { return m_name; }
    bool IsSet() const { return static_cast<bool>(m_build); }
    void Build(SceneObject& root) const {
        if (m_build) m_build(root);
    }

private:
    std::string m_name;
    Builder m_build;
};

}  // namespace ah
