// See compound_contact_algorithm.h. The steps, their order and their arithmetic are
// Bullet's (btCompoundCollisionAlgorithm of Bullet 3.24), so the contacts come out the
// same to the last bit; only the walks over children without an algorithm are gone.
#include "platform/physics/compound_contact_algorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace platform::detail {

namespace {

// The cast is unchecked: the wrap must hold a compound shape, which the dispatcher's registration
// by shape type ensures for the creators below.
const btCompoundShape& compoundOf(const btCollisionObjectWrapper* wrap) {
    return *static_cast<const btCompoundShape*>(wrap->getCollisionShape());
}

// Swapped says that the compound is the second body. It is fixed per instantiation, and install
// registers each one for the matching order only.
template <bool Swapped>
struct CreateCompound : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContactAlgorithm));
        return new (mem) CompoundContactAlgorithm(ci, body0Wrap, body1Wrap, Swapped);
    }
};

// Two compounds: Bullet's own algorithm when both have a bounding tree (it pairs the trees),
// ours where Bullet's would fall back on the plain compound one.
struct CreateCompoundPair : btCollisionAlgorithmCreateFunc {
    btCompoundCompoundCollisionAlgorithm::CreateFunc bothTrees;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override {
        // With a tree missing on either side, the first compound is walked and the second is
        // treated as one shape. Each child is then matched with that second compound through the
        // dispatcher, which leads to an algorithm that walks its children in turn.
        if (compoundOf(body0Wrap).getDynamicAabbTree() && compoundOf(body1Wrap).getDynamicAabbTree())
            return bothTrees.CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContactAlgorithm));
        return new (mem) CompoundContactAlgorithm(ci, body0Wrap, body1Wrap, false);
    }
};

} // namespace

// Bullet hands out algorithm memory from a pool of fixed-size blocks, so a member that pushes the
// class past kMaxSize should stop the build and not overrun a block.
static_assert(sizeof(CompoundContactAlgorithm) <= CompoundContactAlgorithm::kMaxSize);

// One child of the compound against the other shape: Bullet's btCompoundLeafCallback,
// noting each child that gets an algorithm.
struct CompoundContactAlgorithm::Leaf : btDbvt::ICollide {
    CompoundContactAlgorithm* owner;
    const btCollisionObjectWrapper* compoundWrap;
    const btCollisionObjectWrapper* otherWrap;
    const btDispatcherInfo* dispatchInfo;
    btManifoldResult* resultOut;

    // Called by the tree walk for each leaf whose bounds meet the query box; a compound's tree
    // stores the child's index in the leaf.
    void Process(const btDbvtNode* leaf) override {
        const int index = leaf->dataAsInt;
        child(compoundOf(compoundWrap).getChildShape(index), index);
    }

    // Shared by the tree walk and the plain loop. It tests the child's bounds, finds or makes its
    // algorithm, and runs it with the result temporarily pointing at the child instead of the
    // whole compound.
    void child(const btCollisionShape* childShape, int index) {
        const btCompoundShape& compound = compoundOf(compoundWrap);
        // A global Bullet hook that can veto a pair of shapes; when none is set, every child goes
        // on.
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), childShape))
            return;
        const btTransform orgTrans = compoundWrap->getWorldTransform();
        const btTransform& childTrans = compound.getChildTransform(index);
        const btTransform newChildWorldTrans = orgTrans * childTrans;

        btVector3 aabbMin0, aabbMax0;
        childShape->getAabb(newChildWorldTrans, aabbMin0, aabbMax0);
        const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
        const btVector3 extend(threshold, threshold, threshold);
        aabbMin0 -= extend;
        aabbMax0 += extend;
        btVector3 aabbMin1, aabbMax1;
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), aabbMin1, aabbMax1);
        // Tested before an algorithm is looked up, so a child away from the other shape costs no
        // allocation here and does not join live_.
        if (!TestAabbAgainstAabb2(aabbMin0, aabbMax0, aabbMin1, aabbMax1)) return;

        btTransform preTransform = childTrans;
        // When the compound is itself a child of another compound, its own placement is combined
        // in, so the wrapper carries the whole offset from the body.
        if (compoundWrap->m_preTransform) preTransform = preTransform * (*compoundWrap->m_preTransform);
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), newChildWorldTrans,
                                           preTransform, -1, index);

        btCollisionAlgorithm* algo = nullptr;
        bool temporary = false;
        // A positive threshold means a distance query. Its algorithm serves this one call, gets no
        // shared manifold, and stays out of the child slots and live_, so the contacts kept for
        // stepping are left alone.
        if (threshold > 0) {
            algo = owner->m_dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            temporary = true;
        } else {
            if (!owner->m_childCollisionAlgorithms[index]) {
                owner->m_childCollisionAlgorithms[index] = owner->m_dispatcher->findAlgorithm(
                    &childWrap, otherWrap, owner->m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
                // Every slot filled here must also be listed, or its manifolds would be neither
                // refreshed nor reported and the child would not be dropped when it moves away.
                owner->markLive(index);
            }
            algo = owner->m_childCollisionAlgorithms[index];
        }

        const btCollisionObjectWrapper* saved = nullptr;
        // The result may hold the compound as either body, so its side is found by comparing
        // collision objects. The child index is recorded on that side, which lets a contact be
        // traced to the child that made it.
        const bool compoundIsBody0 = resultOut->getBody0Internal() == compoundWrap->getCollisionObject();
        if (compoundIsBody0) {
            saved = resultOut->getBody0Wrap();
            resultOut->setBody0Wrap(&childWrap);
            resultOut->setShapeIdentifiersA(-1, index);
        } else {
            saved = resultOut->getBody1Wrap();
            resultOut->setBody1Wrap(&childWrap);
            resultOut->setShapeIdentifiersB(-1, index);
        }
        // The child goes first whatever the body order, matching the order given to findAlgorithm
        // above.
        algo->processCollision(&childWrap, otherWrap, *dispatchInfo, resultOut);
        // childWrap lives on this call's stack, so the result must have its former wrap back
        // before returning.
        if (resultOut->getBody0Internal() == compoundWrap->getCollisionObject()) resultOut->setBody0Wrap(saved);
        else resultOut->setBody1Wrap(saved);
        if (temporary) {
            // The memory came from the dispatcher, so the destructor is run by hand and the block
            // handed back, in that order.
            algo->~btCollisionAlgorithm();
            owner->m_dispatcher->freeCollisionAlgorithm(algo);
        }
    }
};

CompoundContactAlgorithm::CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
    : btCompoundCollisionAlgorithm(ci, body0Wrap, body1Wrap, isSwapped) {
    // The base constructor has sized the child slots by now. Bullet leaves them empty for a
    // compound with a tree and fills them for one without, so the list has to be read from the
    // slots.
    listLiveChildren();
}

// Rebuilds live_ from scratch in ascending order. Needed whenever the slots change other than
// through markLive or the clean-up in processCollision.
void CompoundContactAlgorithm::listLiveChildren() {
    live_.resize(0);
    for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) {
        if (m_childCollisionAlgorithms[i]) live_.push_back(i);
    }
}

// Inserts a child while keeping live_ ascending, so walks over it meet the children in the order a
// walk over all slots would. Adding 3 to {1, 4, 7} shifts 7 and 4 up and gives {1, 3, 4, 7}. The
// index must not be listed already; the caller ensures this by calling only after filling an empty
// slot.
void CompoundContactAlgorithm::markLive(int index) {
    int at = live_.size();
    live_.push_back(index);
    while (at > 0 && live_[at - 1] > index) {
        live_[at] = live_[at - 1];
        --at;
    }
    live_[at] = index;
}

void CompoundContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    // No null test is needed: live_ holds exactly the indices whose slot has an algorithm.
    for (int k = 0; k < live_.size(); ++k) m_childCollisionAlgorithms[live_[k]]->getAllContactManifolds(manifolds);
}

// Runs in a fixed order: rebuild if the shape changed, refresh kept contacts, collide the nearby
// children, then drop those that have moved apart. The middle two may add points and algorithms,
// so the clean-up comes last.
void CompoundContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                                const btCollisionObjectWrapper* body1Wrap,
                                                const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* colObjWrap = m_isSwapped ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* otherObjWrap = m_isSwapped ? body0Wrap : body1Wrap;
    const btCompoundShape& compound = compoundOf(colObjWrap);

    // The compound changed: every child starts over.
    if (compound.getUpdateRevision() != m_compoundShapeRevision) {
        // The old algorithms are destroyed before the slots are sized for the new set of children.
        // live_ still names old slots until listLiveChildren runs, so nothing may use it in
        // between.
        removeChildAlgorithms();
        preallocateChildAlgorithms(body0Wrap, body1Wrap);
        m_compoundShapeRevision = compound.getUpdateRevision();
        listLiveChildren();
    }
    if (m_childCollisionAlgorithms.size() == 0) return;

    // The contacts kept from the last sub-step, brought up to the bodies' new poses.
    for (int k = 0; k < live_.size(); ++k) {
        m_childCollisionAlgorithms[live_[k]]->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (manifolds_[m]->getNumContacts()) {
                resultOut->setPersistentManifold(manifolds_[m]);
                resultOut->refreshContactPoints();
                // Detached again so that no later step writes into this child's manifold by
                // mistake; each child algorithm attaches its own.
                resultOut->setPersistentManifold(nullptr);
            }
        }
        // getAllContactManifolds appends, so without emptying the array the next child would
        // refresh these manifolds again. resize(0) keeps the storage for reuse.
        manifolds_.resize(0);
    }

    // Holds plain pointers to this call's arguments, which is enough because both walks below
    // finish before the function returns.
    Leaf leaf;
    leaf.owner = this;
    leaf.compoundWrap = colObjWrap;
    leaf.otherWrap = otherObjWrap;
    leaf.dispatchInfo = &dispatchInfo;
    leaf.resultOut = resultOut;
    if (const btDbvt* tree = compound.getDynamicAabbTree()) {
        // The children whose bounds meet the other shape's, found through the tree.
        btVector3 localAabbMin, localAabbMax;
        // The tree stores child bounds in the compound's own space, so the other shape is brought
        // there, and its box grown by the query distance, before the two are compared.
        const btTransform otherInCompoundSpace = colObjWrap->getWorldTransform().inverse() * otherObjWrap->getWorldTransform();
        otherObjWrap->getCollisionShape()->getAabb(otherInCompoundSpace, localAabbMin, localAabbMax);
        const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
        const btVector3 extraExtends(threshold, threshold, threshold);
        localAabbMin -= extraExtends;
        localAabbMax += extraExtends;
        const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(localAabbMin, localAabbMax);
        // stack_ is a member, so the walk reuses its storage from call to call instead of
        // allocating each time.
        tree->collideTVNoStackAlloc(tree->m_root, bounds, stack_, leaf);
    } else {
        // Without a tree every child is offered, and the bounds test in child() does the sorting
        // out.
        for (int i = 0; i < m_childCollisionAlgorithms.size(); ++i) leaf.child(compound.getChildShape(i), i);
    }

    // Children no longer near the other shape lose their algorithm (and its contacts).
    int kept = 0;
    // Compacts live_ in place. If 5 drops out of {2, 5, 9}, 2 stays in place 0, 9 moves to place 1
    // and kept ends at 2. kept never passes k, so no entry is overwritten before it is read, and
    // the order stays ascending.
    for (int k = 0; k < live_.size(); ++k) {
        const int i = live_[k];
        const btTransform orgTrans = colObjWrap->getWorldTransform();
        const btTransform newChildWorldTrans = orgTrans * compound.getChildTransform(i);
        btVector3 aabbMin0, aabbMax0, aabbMin1, aabbMax1;
        compound.getChildShape(i)->getAabb(newChildWorldTrans, aabbMin0, aabbMax0);
        otherObjWrap->getCollisionShape()->getAabb(otherObjWrap->getWorldTransform(), aabbMin1, aabbMax1);
        if (!TestAabbAgainstAabb2(aabbMin0, aabbMax0, aabbMin1, aabbMax1)) {
            m_childCollisionAlgorithms[i]->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[i]);
            // The empty slot is what makes child() create a new algorithm should this child come
            // near again; a stale pointer would be used after its memory was freed.
            m_childCollisionAlgorithms[i] = nullptr;
            continue;
        }
        live_[kept++] = i;
    }
    live_.resize(kept);
}

// Covers the compound against every other shape type in both orders. Compound against compound is
// left out of the loop and given to the pair creator, which chooses by the trees. The creators are
// static because the dispatcher stores their addresses.
void CompoundContactAlgorithm::install(btCollisionDispatcher& dispatcher) {
    static CreateCompound<false> compound;
    static CreateCompound<true> swapped;
    static CreateCompoundPair pair;
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        if (btBroadphaseProxy::isCompound(other)) continue;
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &compound);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &swapped);
    }
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &pair);
}

} // namespace platform::detail
