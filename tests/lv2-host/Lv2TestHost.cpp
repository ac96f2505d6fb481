/*
 * Loads one LV2 plug-in with lilv and drives it block by block, translating between plain message
 * structs and the atom sequences in two fixed buffers. Construction finds the plug-in, builds its
 * features, instantiates it, connects the ports and activates it. A block is send(), process() and
 * received(), in that order: send() also resets the output buffer's header, which the plug-in
 * reads as its capacity and then replaces with its answer. Host and plug-in take their URIDs from
 * the same UridMap, so a number in a buffer means the same URI to both.
 */
#include "Lv2TestHost.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <mutex>
#include <stdexcept>

namespace velloran::lv2host
{

namespace
{
// A URID map of its own, as every LV2 host keeps one.
class UridMap
{
public:
    UridMap()
    {
        // The plug-in gets this object's address as the handle, so the map must stay where it is;
        // the mutex member already rules out copying and moving. The lambda captures nothing,
        // which lets it convert to a C function pointer.
        feature.handle = this;
        feature.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); };
    }

    // Returns the position plus one, because 0 is no valid URID in LV2: the first URI mapped gets
    // 1, the second 2. Entries are not removed or reordered, so a URID holds for the life of the
    // map. Looking up a known URI does not allocate; a new one may grow the vector.
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> guard (lock);
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    // The reverse of map(): 1 gives uris[0]. Zero or a number not handed out yet gives an empty
    // string.
    std::string unmap (LV2_URID urid)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : std::string();
    }

    LV2_URID_Map feature;

private:
    std::mutex lock;
    std::vector<std::string> uris;
};

using NodePtr = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;

// For nodes the caller has to free. Nodes that lilv keeps, such as a plug-in class's URI, must not
// go through here.
NodePtr own (LilvNode* node)
{
    return { node, &lilv_node_free };
}
} // namespace

struct Lv2TestHost::SavedState
{
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> state;
};

// The plug-in keeps pointers into these members (the map, the options, the port buffers). The
// destructor's body frees the instance before any member is destroyed, so none of those pointers
// dangles while the plug-in lives.
struct Lv2TestHost::Impl
{
    Impl (const std::string& bundleFolder, const std::string& pluginUri);
    ~Impl();

    NodePtr uri (const char* text) const { return own (lilv_new_uri (world, text)); }
    LV2_URID map (const char* uri) { return urids.map (uri); }
    void connectPorts();
    void writeInput (const std::vector<HostMessage>& messages);
    void writeMessage (LV2_Atom_Forge& forge, const HostMessage& message);
    std::vector<PatchSet> readOutput();

    static constexpr uint32_t blockSize = 256;

    UridMap urids;
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    // Elements of 64 bits give the alignment atoms need; each buffer holds 8192 x 8 = 65536 bytes.
    std::vector<uint64_t> atomIn = std::vector<uint64_t> (8192), atomOut = std::vector<uint64_t> (8192);

    // A member rather than a local, because the options hand out its address.
    int32_t maxBlockLength = (int32_t) blockSize;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStore;
    std::vector<const LV2_Feature*> features;
};

Lv2TestHost::Impl::Impl (const std::string& bundleFolder, const std::string& pluginUri)
{
    // The bundle's folder first, so that no installed copy stands in for it.
    const auto path = own (lilv_new_string (world, (bundleFolder + "/..:/usr/lib/lv2").c_str()));
    // LV2_PATH lists folders that contain bundles, hence the "/.." from the bundle to its parent.
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path.get());
    lilv_world_load_all (world);

    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri (pluginUri.c_str()).get());
    if (plugin == nullptr)
        throw std::runtime_error ("no plug-in " + pluginUri);

    // Promises blocks of at most 256 frames, which is what process() runs. The zeroed entry ends
    // the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    featureStore = { { LV2_URID__map, &urids.feature }, { LV2_OPTIONS__options, options.data() }, { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    // The addresses are taken once featureStore is complete, since growing it would move its
    // elements. The null pointer added afterwards ends the list.
    for (auto& feature : featureStore)
        features.push_back (&feature);
    features.push_back (nullptr);

    instance = lilv_plugin_instantiate (plugin, 48000.0, features.data());
    if (instance == nullptr)
        throw std::runtime_error ("the plug-in did not instantiate");

    connectPorts();
    lilv_instance_activate (instance);
}

Lv2TestHost::Impl::~Impl()
{
    if (instance != nullptr)
    {
        // The instance goes before the world, which owns the plug-in's description.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

void Lv2TestHost::Impl::connectPorts()
{
    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    const auto audioClass = uri (LV2_CORE__AudioPort);
    const auto atomClass = uri (LV2_ATOM__AtomPort);
    const auto inputClass = uri (LV2_CORE__InputPort);

    // Both are indexed by port number and get their full size before the loop: the plug-in keeps
    // the addresses, and growing a vector later would leave it with stale ones.
    audio.assign (numPorts, std::vector<float> (blockSize, 0.0f));
    controls.assign (numPorts, 0.0f);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);

        if (lilv_port_is_a (plugin, port, audioClass.get()))
        {
            lilv_instance_connect_port (instance, index, audio[index].data());
        }
        else if (lilv_port_is_a (plugin, port, atomClass.get()))
        {
            const auto isInput = lilv_port_is_a (plugin, port, inputClass.get());
            lilv_instance_connect_port (instance, index, isInput ? atomIn.data() : atomOut.data());
        }
        else
        {
            // Control ports hold their defaults: enabled, not freewheeling.
            LilvNode* defaultValue = nullptr;
            // Hands over a node to be freed, or leaves null for a port without a default, which
            // then holds 0.
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            controls[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
    }
}

void Lv2TestHost::Impl::writeInput (const std::vector<HostMessage>& messages)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.feature);
    // Forging starts at the front of the buffer in each call, so a block without messages gets an
    // empty sequence and not the previous block's events.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomIn.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    for (const auto& message : messages)
        writeMessage (forge, message);
    lv2_atom_forge_pop (&forge, &sequence);
}

void Lv2TestHost::Impl::writeMessage (LV2_Atom_Forge& forge, const HostMessage& message)
{
    const auto isGet = message.kind == HostMessage::Kind::get;
    LV2_Atom_Forge_Frame frame;
    // Every event is stamped frame 0, the start of the block, so messages keep their order in the
    // list.
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, map (isGet ? LV2_PATCH__Get : LV2_PATCH__Set));

    // An empty property leaves the key out, which turns a get into a request for all values.
    if (! message.property.empty())
    {
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (message.property.c_str()));
    }

    if (! isGet)
    {
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        if (message.kind == HostMessage::Kind::setBool)
            lv2_atom_forge_bool (&forge, message.value != 0.0f);
        else
            lv2_atom_forge_float (&forge, message.value);
    }

    // Frames nest like a stack: the object has to be closed before the next event or the sequence
    // itself.
    lv2_atom_forge_pop (&forge, &frame);
}

std::vector<PatchSet> Lv2TestHost::Impl::readOutput()
{
    std::vector<PatchSet> sets;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());
    // If the plug-in wrote no sequence, the type is still the Chunk from send() and the result is
    // empty.
    if (sequence->atom.type != map (LV2_ATOM__Sequence))
        return sets;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        // The type is tested first, so otype is read just for events that really are objects.
        if (event->body.type != map (LV2_ATOM__Object) || object->body.otype != map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The final 0 ends the list of keys. A key the object lacks leaves its pointer null.
        lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);
        if (property == nullptr || value == nullptr || property->type != map (LV2_ATOM__URID))
            continue;

        PatchSet set { urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body), urids.unmap (value->type), 0.0 };
        // A value of another type is still returned, with its type URI and 0.0, so a test sees a
        // wrong type and not a missing message.
        if (value->type == map (LV2_ATOM__Float))
            set.value = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        else if (value->type == map (LV2_ATOM__Bool))
            set.value = reinterpret_cast<const LV2_Atom_Bool*> (value)->body;
        sets.push_back (set);
    }
    return sets;
}

//==============================================================================
Lv2TestHost::Lv2TestHost (const std::string& bundleFolder, const std::string& pluginUri)
    : impl (std::make_unique<Impl> (bundleFolder, pluginUri))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Lv2TestHost::~Lv2TestHost() = default;

std::string Lv2TestHost::pluginClassUri() const
{
    return lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (impl->plugin)));
}

std::string Lv2TestHost::rangeOf (const std::string& propertyUri) const
{
    // Asks the loaded turtle for the object of (property, rdfs:range, ?). A property without a
    // range gives an empty string.
    const auto value = own (lilv_world_get (impl->world, impl->uri (propertyUri.c_str()).get(), impl->uri (LILV_NS_RDFS "range").get(), nullptr));
    return value != nullptr ? lilv_node_as_uri (value.get()) : std::string();
}

std::vector<PatchSet> Lv2TestHost::run (const std::vector<HostMessage>& messages)
{
    send (messages);
    process();
    return received();
}

void Lv2TestHost::send (const std::vector<HostMessage>& messages)
{
    impl->writeInput (messages);

    // The output's capacity, as a host offers it.
    auto* output = reinterpret_cast<LV2_Atom*> (impl->atomOut.data());
    // The size leaves out the atom's own header: 65536 - 8 = 65528 bytes. It has to be set again
    // for each block, because the last answer overwrote it.
    output->size = (uint32_t) (impl->atomOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    output->type = impl->map (LV2_ATOM__Chunk);
}

void Lv2TestHost::process()
{
    lilv_instance_run (impl->instance, Impl::blockSize);
}

std::vector<PatchSet> Lv2TestHost::received()
{
    return impl->readOutput();
}

void Lv2TestHost::loadPreset (const std::string& presetUri)
{
    const SavedState preset { { lilv_state_new_from_world (impl->world, &impl->urids.feature, impl->uri (presetUri.c_str()).get()), &lilv_state_free } };
    if (preset.state == nullptr)
        throw std::runtime_error ("no preset " + presetUri);
    restoreState (preset);
}

std::shared_ptr<Lv2TestHost::SavedState> Lv2TestHost::saveState()
{
    // A null answer leaves the port out of the state, which then holds what the plug-in itself
    // saves.
    const auto noPortValue = [] (const char*, void*, uint32_t*, uint32_t*) -> const void* { return nullptr; };
    auto* state = lilv_state_new_from_instance (impl->plugin, impl->instance, &impl->urids.feature, nullptr, nullptr, nullptr, nullptr, noPortValue, nullptr, 0,
                                                impl->features.data());
    if (state == nullptr)
        return nullptr;
    return std::make_shared<SavedState> (SavedState { { state, &lilv_state_free } });
}

void Lv2TestHost::restoreState (const SavedState& saved)
{
    // No port setter is passed, so the control ports keep their values.
    lilv_state_restore (saved.state.get(), impl->instance, nullptr, nullptr, 0, impl->features.data());
}

} // namespace velloran::lv2host
