#pragma once

#include <Engine/Geometry.h>
#include <Engine/RefCounted.h>

#include <vector>

namespace Engine
{

/// An element of a scene's tree. A parent retains its children. GL thread only.
class Node : public RefCounted
{
public:
    ~Node() override;

    /// Called when the node comes on screen and when it leaves. An override calls the base's first.
    virtual void onEnter();
    virtual void onExit();
    bool IsOnScreen() const { return m_onScreen; }

    /// Takes the child from its earlier parent, if it has one.
    void AddChild(Node& child);
    /// Deletes this node when the parent held its last reference.
    void RemoveFromParent();
    Node* GetParent() const { return m_parent; }
    const std::vector<Retained<Node>>& GetChildren() const { return m_children; }

    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetPosition(Point position) { m_position = position; }
    Point GetPosition() const { return m_position; }
    void SetContentSize(Size size) { m_contentSize = size; }
    Size GetContentSize() const { return m_contentSize; }

private:
    Node* m_parent = nullptr;
    std::vector<Retained<Node>> m_children;
    Point m_position;
    Size m_contentSize;
    bool m_visible = true;
    bool m_onScreen = false;
};

/// The root of a tree, which the stage shows.
class Scene : public Node
{};

} // namespace Engine
