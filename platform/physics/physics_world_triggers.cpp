// PhysicsWorld, triggers: the trigger overlaps seen in each sub-step, and the enter, stay
// and exit events sent to both sides (and to the other side's body) after the step, in a
// repeatable order that survives callbacks disabling or destroying colliders.
#include "platform/physics/physics_world.h"

#include "platform/core/engine_call.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include <vector>

namespace platform::detail {

void PhysicsWorld::collectTriggerOverlaps() {
    for (int i : *manifoldsToRead_) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const bool trigger0 = m->getBody0()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const bool trigger1 = m->getBody1()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (trigger0 == trigger1) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.0f) continue;
            ColliderRecord* t = colliderAt(trigger0 ? m->getBody0() : m->getBody1(), -1);
            ColliderRecord* o =
                trigger0 ? colliderAt(m->getBody1(), p.m_index1) : colliderAt(m->getBody0(), p.m_index0);
            // A trigger riding a body does not report that body's own colliders.
            if (t && o && !(t->body && o->body == t->body)) overlapsNow_[{t->id, o->id}] = {t, o};
        }
    }
}

namespace {
// Sends one trigger event to every enabled component of an active object.
template <typename F> void sendToObject(GameObject& object, const char* hook, F&& call) {
    if (!object.activeInHierarchy() || object.isDestroyPending()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->enabled()) continue;
        callHook(*c, hook, [&] { call(*c); });
    }
}

enum class TriggerEvent { Enter, Stay, Exit };

void sendPair(Collider& trigger, Collider& other, TriggerEvent e) {
    const char* hook = e == TriggerEvent::Enter  ? "OnTriggerEnter"
                       : e == TriggerEvent::Stay ? "OnTriggerStay"
                                                 : "OnTriggerExit";
    auto call = [e](Collider& argument) {
        return [e, &argument](Component& c) {
            if (e == TriggerEvent::Enter) c.OnTriggerEnter(argument);
            else if (e == TriggerEvent::Stay) c.OnTriggerStay(argument);
            else c.OnTriggerExit(argument);
        };
    };
    Ref<Collider> otherRef(&other), triggerRef(&trigger);
    GameObject* otherBodyObject = nullptr;
    if (Rigidbody* rb = other.attachedRigidbody(); rb && &rb->gameObject() != &other.gameObject()) {
        otherBodyObject = &rb->gameObject();
    }
    Ref<GameObject> bodyRef(otherBodyObject);
    // The trigger's own object hears about the collider; the other side hears about the trigger.
    sendToObject(trigger.gameObject(), hook, call(other));
    if (Collider* o = otherRef.get(); o && triggerRef)
        sendToObject(o->gameObject(), hook, call(*triggerRef.get()));
    if (GameObject* bo = bodyRef.get(); bo && triggerRef) sendToObject(*bo, hook, call(*triggerRef.get()));
}
} // namespace

void PhysicsWorld::deliverTriggerEvents() {
    // overlaps_ holds the pairs whose Enter has been sent; a collider leaving in the middle
    // of the delivery gets exits for exactly those.
    auto previous = std::move(overlaps_);
    overlaps_.clear();
    for (const auto& kv : overlapsNow_) {
        if (previous.count(kv.first)) overlaps_.insert(kv);
    }
    // Exits first, then enters and stays, each in a repeatable order.
    for (auto& [key, pair] : previous) {
        if (overlapsNow_.count(key)) continue;
        // A callback may have removed either side (its exits were sent then).
        if (!colliders_.count(key.first) || !colliders_.count(key.second)) continue;
        sendPair(*pair.first->collider, *pair.second->collider, TriggerEvent::Exit);
    }
    // Callbacks may disable or destroy colliders, which edits the overlap maps: go over a copy.
    const std::vector<
        std::pair<std::pair<std::uint64_t, std::uint64_t>, std::pair<ColliderRecord*, ColliderRecord*>>>
        current(overlapsNow_.begin(), overlapsNow_.end());
    for (auto& [key, pair] : current) {
        if (!overlapsNow_.count(key) || !colliders_.count(key.first) || !colliders_.count(key.second))
            continue;
        const bool stay = previous.count(key) > 0;
        if (!stay) overlaps_[key] = pair;
        sendPair(*pair.first->collider, *pair.second->collider,
                 stay ? TriggerEvent::Stay : TriggerEvent::Enter);
    }
}

void PhysicsWorld::exitPairsOf(ColliderRecord& c, bool notify) {
    // A collider leaving (disabled or destroyed) leaves every trigger it was in, now, while
    // both sides still exist.
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> leaving;
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (it->first.first == c.id || it->first.second == c.id) {
            leaving.push_back(it->second);
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(overlapsNow_,
                  [&](const auto& kv) { return kv.first.first == c.id || kv.first.second == c.id; });
    if (!notify) return;
    for (auto& [t, o] : leaving) sendPair(*t->collider, *o->collider, TriggerEvent::Exit);
}

} // namespace platform::detail
